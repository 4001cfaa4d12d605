/*
 * Turns stored edition, release and copy records into the short texts of the album page: facts,
 * label and value rows, pressing summaries and outgoing links. The functions keep no state;
 * wording comes from the localizations passed in, and the optional values decide which entries
 * appear. An absent number stays nullopt on its way to addRow, which then drops the row.
 */
#include "features/album/album_texts.h"

#include "domain/enumeration_labels.h"
#include "l10n/formats.h"

#include <QStringList>

namespace quorvale {
namespace {

// Drops the row only for nullopt; a stored empty string still makes a row with an empty value.
void addRow(QList<AlbumRow> &rows, const QString &label, const std::optional<QString> &value)
{
    if (value)
        rows.append({label, *value});
}

std::optional<QString> number(const std::optional<qint64> &value)
{
    return value ? std::optional<QString>(QString::number(*value)) : std::nullopt;
}

// Gives a dash for a grade that is absent or can't be parsed, so the two-grade summary keeps both
// places filled.
QString grade(const std::optional<QString> &stored)
{
    const std::optional<Condition> condition = stored ? tryParseCondition(*stored) : std::nullopt;
    return condition ? conditionCode(*condition) : QStringLiteral("–");
}

} // namespace

QList<AlbumFact> albumFacts(const EditionDetail &detail, const AppLocalizations &l10n)
{
    QList<AlbumFact> facts;
    const EditionRow &edition = detail.edition;
    // With a first release of 1975 and a pressing of 1994, the facts start with 1975 and then the
    // 1994 pressing year. Without a first release the pressing year is shown, and the test below
    // finds both equal, so it isn't repeated.
    const std::optional<qint64> shownYear = detail.release.originalYear ? detail.release.originalYear : edition.year;
    if (shownYear)
        facts.append({QString::number(*shownYear)});
    if (edition.year && edition.year != shownYear)
        facts.append({l10n.albumPressingYear(*edition.year)});
    if (edition.label)
        facts.append({*edition.label});
    if (edition.catalogNumber)
        facts.append({*edition.catalogNumber, true});
    if (edition.country)
        facts.append({*edition.country, true});
    return facts;
}

QList<AlbumRow> albumInfoRows(const EditionDetail &detail, const AppLocalizations &l10n)
{
    const EditionRow &edition = detail.edition;
    QString media = labelIn(detail.mediaType(), l10n) + QStringLiteral(" · ") + labelIn(detail.format(), l10n);
    if (edition.discCount >= 2)
        media += QStringLiteral(" · ") + l10n.albumDiscCount(edition.discCount);
    QList<AlbumRow> rows{{l10n.albumInfoMedia(), media}};
    addRow(rows, l10n.albumInfoFormatDetails(), edition.formatDetails);
    addRow(rows, l10n.albumInfoYear(), number(edition.year));
    addRow(rows, l10n.albumInfoOriginalYear(), number(detail.release.originalYear));
    addRow(rows, l10n.albumInfoLabel(), edition.label);
    addRow(rows, l10n.albumInfoCatalogNumber(), edition.catalogNumber);
    addRow(rows, l10n.albumInfoBarcode(), edition.barcode);
    addRow(rows, l10n.albumInfoCountry(), edition.country);
    // The seconds need formatting as a duration, so this row tests for a value itself instead of
    // using addRow.
    if (edition.totalDurationSec)
        rows.append({l10n.albumInfoTotalDuration(), formatDuration(*edition.totalDurationSec)});
    addRow(rows, l10n.albumInfoDiscogsId(), number(edition.discogsReleaseId));
    addRow(rows, l10n.albumInfoMusicBrainzId(), edition.mbReleaseId);
    addRow(rows, l10n.albumInfoNotes(), edition.notes);
    return rows;
}

QStringList albumChips(const ReleaseRow &release)
{
    QStringList chips;
    // The comparison is case-sensitive: genres Rock, Jazz with styles Jazz, rock give Rock, Jazz,
    // rock.
    for (const QString &text : release.genres + release.styles) {
        if (!chips.contains(text))
            chips.append(text);
    }
    return chips;
}

QList<AlbumRow> copyRows(const CopyRow &copy, const AppLocalizations &l10n)
{
    QList<AlbumRow> rows;
    // One readable grade is enough for the row, with a dash for the other; if neither parses, the
    // row is left out.
    const bool graded = (copy.mediaCondition && tryParseCondition(*copy.mediaCondition))
                        || (copy.sleeveCondition && tryParseCondition(*copy.sleeveCondition));
    if (graded)
        rows.append({l10n.copyCondition(),
                     l10n.copyConditionSummary(grade(copy.mediaCondition), grade(copy.sleeveCondition))});
    // Price and date share one row; joining a list means a lone part gets no stray separator.
    QStringList purchase;
    if (copy.purchasePrice)
        purchase << formatPrice(copy.purchasePrice, copy.currency.value_or(QString()), l10n.localeName());
    if (copy.purchaseDate)
        purchase << formatDate(*copy.purchaseDate, l10n.datePattern());
    if (!purchase.isEmpty())
        rows.append({l10n.copyPurchase(), purchase.join(QStringLiteral(" · "))});
    addRow(rows, l10n.copySource(), copy.seller);
    rows.append({l10n.copyAdded(), formatDate(copy.createdAt, l10n.datePattern())});
    return rows;
}

QString otherPressingText(const EditionRow &edition, const AppLocalizations &l10n)
{
    const MediaType media = parseEnum<MediaType>(edition.mediaType);
    QStringList parts{labelIn(parseReleaseFormat(edition.format, media), l10n)};
    if (edition.year)
        parts << QString::number(*edition.year);
    for (const std::optional<QString> &part : {edition.label, edition.catalogNumber, edition.country}) {
        if (part)
            parts << *part;
    }
    return parts.join(QStringLiteral(" · "));
}

std::optional<QUrl> discogsPageLink(const std::optional<QString> &storedUrl, std::optional<qint64> releaseId)
{
    if (storedUrl) {
        const QUrl url(storedUrl->trimmed(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // Anything but a valid http or https address with a host, such as a file: path, falls
        // through to the release id.
        if (url.isValid() && (scheme == QStringLiteral("https") || scheme == QStringLiteral("http"))
            && !url.host().isEmpty())
            return url;
    }
    if (releaseId)
        return QUrl(QStringLiteral("https://www.discogs.com/release/") + QString::number(*releaseId));
    return std::nullopt;
}

std::optional<QUrl> musicBrainzPageLink(const std::optional<QString> &mbReleaseId)
{
    if (!mbReleaseId || mbReleaseId->trimmed().isEmpty())
        return std::nullopt;
    QUrl url(QStringLiteral("https://musicbrainz.org"));
    // Encoding turns a slash in the id into %2F, so a/b stays one segment. TolerantMode keeps that
    // escape; the default DecodedMode would encode the percent sign again, giving %252F.
    url.setPath(QStringLiteral("/release/") + QString::fromUtf8(QUrl::toPercentEncoding(mbReleaseId->trimmed())),
                QUrl::TolerantMode);
    return url;
}

bool effectiveCompilation(const std::optional<bool> &placementFlag, const std::optional<bool> &releaseFlag)
{
    // A placement flag of false wins over a release flag of true; the release counts only when the
    // placement is unset.
    return placementFlag.value_or(releaseFlag.value_or(false));
}

} // namespace quorvale
