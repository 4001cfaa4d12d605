/*
 * Adapts the shared formatting functions to QML. Loosely typed arguments become optionals, the
 * free functions do the formatting, and a missing result goes back as a JavaScript null. A
 * language change raises the revision, which lets bindings that read it format their texts again.
 */
#include "app/components/formats_qml.h"

#include "app/components/media_badge.h"
#include "l10n/formats.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

#include <QDateTime>

namespace quorvale {
namespace {

bool isNone(const QVariant &value)
{
    // An undefined from JavaScript arrives as an invalid variant and a null as a valid variant
    // holding null, so both tests are needed.
    return !value.isValid() || value.isNull();
}

template <typename T>
std::optional<T> optionalOf(const QVariant &value)
{
    if (isNone(value))
        return std::nullopt;
    // A value that cannot be converted yields the default of T, so it counts as 0 for the number
    // types and not as absent.
    return value.value<T>();
}

} // namespace

FormatsQml::FormatsQml(QObject *parent) : QObject(parent)
{
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, [this] {
        // The number must change before the signal, since bindings read it as soon as they are
        // notified.
        ++m_revision;
        emit languageChanged();
    });
}

QString FormatsQml::price(const QVariant &amount, const QString &currency) const
{
    return formatPrice(optionalOf<double>(amount), currency);
}

QString FormatsQml::date(const QVariant &msSinceEpoch) const
{
    return formatDate(optionalOf<qint64>(msSinceEpoch));
}

QString FormatsQml::relativeTime(const QVariant &time) const
{
    if (isNone(time))
        return quorvale::relativeTime(std::nullopt);
    // JavaScript dates arrive as QDateTime, stored times as milliseconds since the epoch.
    const QDateTime instant = time.typeId() == QMetaType::QDateTime ? time.toDateTime()
                                                                    : QDateTime::fromMSecsSinceEpoch(time.toLongLong());
    // The namespace is written out because the member function of the same name hides the free
    // one; the other qualified calls here need it for the same reason.
    return quorvale::relativeTime(instant);
}

QString FormatsQml::duration(const QVariant &seconds) const
{
    return formatDuration(optionalOf<qint64>(seconds));
}

QString FormatsQml::confidenceLabel(double score) const
{
    return quorvale::confidenceLabel(score);
}

QVariant FormatsQml::parsePriceInput(const QString &text) const
{
    const auto value = quorvale::parsePriceInput(text);
    // A null pointer reaches QML as null, while an empty QVariant would arrive as undefined.
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

QString FormatsQml::priceInputText(const QVariant &price) const
{
    return quorvale::priceInputText(optionalOf<double>(price));
}

QString FormatsQml::currencySymbol(const QString &currencyCode) const
{
    // The locale is read at each call, so a symbol asked for after a language change follows the
    // new catalogue.
    return quorvale::currencySymbol(currencyCode, currentL10n().localeName());
}

QString FormatsQml::mediaBadge(const QString &media, const QString &format) const
{
    return mediaBadgeText(parseEnum<MediaType>(media), enumByName<ReleaseFormat>(format), currentL10n());
}

} // namespace quorvale
