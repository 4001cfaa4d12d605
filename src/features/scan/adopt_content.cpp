/*
 * Pure helpers behind the adopt page: they decide when the save key works, compare the typed store
 * price, build the bought copy, and fit a release to a medium and format. They hold no state and
 * take the date, currency and rates as arguments, so the result follows from the input and the
 * current formats. The medium helpers take the first listed format as default, so a medium needs
 * at least one.
 */
#include "features/scan/adopt_content.h"

#include "l10n/formats.h"

#include <QStringList>

namespace quorvale {

bool adoptSaveKeyActive(bool hasRelease, bool storeMode, bool busy)
{
    return hasRelease && !storeMode && !busy;
}

std::optional<PriceComparison> storePriceComparison(const QString &typed, const std::optional<MarketPrice> &market,
                                                    const QString &defaultCurrency, const ExchangeRates *rates)
{
    return comparePrice(parsePriceInput(typed), marketPriceShown(market, defaultCurrency, rates), defaultCurrency);
}

CopyDraft boughtCopy(const QString &typed, const QString &defaultCurrency, QDate today)
{
    CopyDraft copy;
    copy.purchaseDate = QDateTime(today, QTime(0, 0));
    copy.purchasePrice = parsePriceInput(typed);
    copy.currency = defaultCurrency;
    return copy;
}

MetadataRelease onMedium(const MetadataRelease &release, MediaType medium)
{
    if (release.mediaType == medium)
        return release;
    // The old format is replaced along with the medium, since it may not exist on the new one.
    return release.copyWith(releaseFormatsForMedia(medium).first(), medium);
}

ReleaseFormat shownFormat(const MetadataRelease &release)
{
    const QList<ReleaseFormat> formats = releaseFormatsForMedia(release.mediaType);
    return formats.contains(release.format) ? release.format : formats.first();
}

QString adoptFactLine(const MetadataRelease &release)
{
    QStringList parts;
    if (release.year)
        parts.append(QString::number(*release.year));
    // A value of blanks counts as missing, so the separator does not appear twice in a row.
    for (const std::optional<QString> &value : {release.label, release.catalogNumber, release.country})
        if (value && !value->trimmed().isEmpty())
            parts.append(value->trimmed());
    return parts.join(QStringLiteral(" · "));
}

} // namespace quorvale
