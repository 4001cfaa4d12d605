#pragma once

#include "data/repositories/edition_detail.h"
#include "l10n/l10n_lookup.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// One label/value line of the page's tables.
struct AlbumRow {
    Q_GADGET
    QML_VALUE_TYPE(albumRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label;
    QString value;

    bool operator==(const AlbumRow &) const = default;
};

// The facts beside the cover: the year shown (first release, else the pressing), the pressing year
// when it differs, label, and dimmed catalogue number and country.
struct AlbumFact {
    Q_GADGET
    QML_VALUE_TYPE(albumFact)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool dimmed MEMBER dimmed)

public:
    QString text;
    bool dimmed = false;

    bool operator==(const AlbumFact &) const = default;
};
QList<AlbumFact> albumFacts(const EditionDetail &detail, const AppLocalizations &l10n = currentL10n());

// The details table: rows with no value are left out, the media row is always there.
QList<AlbumRow> albumInfoRows(const EditionDetail &detail, const AppLocalizations &l10n = currentL10n());

// The genres and then the styles, each text once, in first-seen order.
QStringList albumChips(const ReleaseRow &release);

// A copy's fact rows: condition, purchase, seller (each when set) and the date it was added.
QList<AlbumRow> copyRows(const CopyRow &copy, const AppLocalizations &l10n = currentL10n());

// "LP · 1975 · Label · CAT-1 · UK" for another pressing of the album.
QString otherPressingText(const EditionRow &edition, const AppLocalizations &l10n = currentL10n());

// The release page behind the credit: a stored page address only when it is http(s) (another
// device can write it), else the page of the release id; none without either.
std::optional<QUrl> discogsPageLink(const std::optional<QString> &storedUrl, std::optional<qint64> releaseId);
// The release's page on the MusicBrainz site, the id kept inside its path segment.
std::optional<QUrl> musicBrainzPageLink(const std::optional<QString> &mbReleaseId);

// The compilation state the menu shows: the sort placement's, else the release's flag, else off.
bool effectiveCompilation(const std::optional<bool> &placementFlag, const std::optional<bool> &releaseFlag);

} // namespace quorvale
