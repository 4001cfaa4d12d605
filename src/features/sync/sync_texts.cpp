/*
 * Turns stored sync data, such as table names, JSON text and clock stamps, into the short strings
 * of the sync lists. The functions keep nothing between calls: the caller passes the localisation
 * and the stored text. changeTitle builds on entityLabel, and an unknown table or unreadable field
 * list gives a plainer text instead of an error.
 */
#include "features/sync/sync_texts.h"

#include "app/sync/sync_controller.h"
#include "l10n/app_localizations.h"

#include <QStringList>

#include <nlohmann/json.hpp>

namespace quorvale::SyncTexts {
namespace {

const QString dash = QStringLiteral("\u2013");
const QString separator = QStringLiteral(" \u00b7 ");

} // namespace

QString entityLabel(const AppLocalizations &l10n, const QString &entity)
{
    using Message = QString (AppLocalizations::*)() const;
    // Built once, yet it holds member pointers rather than texts, so each call takes the wording
    // from the localisation it was given.
    static const QList<std::pair<QString, Message>> labels = {
        {QStringLiteral("artists"), &AppLocalizations::syncEntityArtist},
        {QStringLiteral("releases"), &AppLocalizations::syncEntityRelease},
        {QStringLiteral("release_artists"), &AppLocalizations::syncEntityReleaseArtist},
        {QStringLiteral("editions"), &AppLocalizations::syncEntityEdition},
        {QStringLiteral("tracks"), &AppLocalizations::syncEntityTrack},
        {QStringLiteral("copies"), &AppLocalizations::syncEntityCopy},
        {QStringLiteral("shelves"), &AppLocalizations::syncEntityShelf},
        {QStringLiteral("compartments"), &AppLocalizations::syncEntityCompartment},
        {QStringLiteral("images"), &AppLocalizations::syncEntityImage},
        {QStringLiteral("wishlist_items"), &AppLocalizations::syncEntityWishlist},
    };
    for (const auto &[name, message] : labels) {
        if (name == entity)
            return (l10n.*message)();
    }
    return entity;
}

QString conflictValue(const AppLocalizations &l10n, const QString &field, const QString &stored)
{
    if (stored.isEmpty())
        return dash;
    const QVariant value = jsonDecodeSafe(stored);
    // The flag counts as set for a boolean true or an integer 1; 0, false and values of other
    // types read as present.
    if (field == QLatin1String("deleted")) {
        const bool deleted = (value.metaType().id() == QMetaType::Bool && value.toBool())
                             || (value.metaType().id() == QMetaType::LongLong && value.toLongLong() == 1);
        return deleted ? l10n.syncConflictDeleted() : l10n.syncConflictPresent();
    }
    if (value.metaType().id() == QMetaType::Nullptr)
        return dash;
    return value.toString();
}

QString changeTitle(const AppLocalizations &l10n, const QString &entity, const QString &fieldsJson)
{
    const QByteArray bytes = fieldsJson.toUtf8();
    // With exceptions off, malformed JSON gives a discarded value that is no object, so the title
    // keeps its label and ends after the separator. The ordered type keeps the stored key order.
    const nlohmann::ordered_json fields = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    QStringList names;
    if (fields.is_object()) {
        for (const auto &item : fields.items()) {
            // The limit counts names kept, not keys seen: updated_at, a, b, c, d still gives "a,
            // b, c, d".
            if (names.size() == 4)
                break;
            const QString name = QString::fromStdString(item.key());
            if (name != QLatin1String("updated_at"))
                names.append(name);
        }
    }
    return entityLabel(l10n, entity) + separator + names.join(QStringLiteral(", "));
}

QString changeSubtitle(qint64 seq, const QString &hlc)
{
    return QLatin1Char('#') + QString::number(seq) + separator + hlc.left(15);
}

} // namespace quorvale::SyncTexts
