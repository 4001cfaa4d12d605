/*
 * Describes a stored edition as a flat list of keys and values for the MusicBrainz release editor,
 * and reads the new release's id from the address the browser is sent back to. releaseSeed builds
 * the list from the edition's details, with addTracks adding the tracks and their mediums.
 * Optional facts that are missing or blank are left out, so the form gets no empty entries for
 * them. The redirect address put into the seed is the same one isContributionRedirect later
 * recognises.
 */
#include "services/contribution/contribution_seed.h"

#include "data/repositories/edition_detail.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

namespace quorvale {
namespace {

// Sent with every seed, in English whatever the language of the app.
const QString editNote = QStringLiteral(
    "Data from my own copy (cover, back cover and labels), entered with Quorvale. Please excuse any "
    "mistakes – corrections are welcome.");

// Built once, on the first call, by turning the table round so that each spelling leads to its
// code: holland gives NL. Spellings must be in lower case, because isoCountry lowers the text
// before looking it up. A spelling listed under two codes would end with the later one.
const QHash<QString, QString> &countryNames()
{
    static const QHash<QString, QString> names = [] {
        const QList<std::pair<const char *, QStringList>> table{
            {"DE", {"germany", "deutschland", "west germany", "brd"}},
            {"XG", {"german democratic republic (gdr)", "german democratic republic", "gdr", "ddr", "east germany"}},
            {"GB", {"uk", "united kingdom", "england", QStringLiteral("großbritannien")}},
            {"US", {"us", "usa", "united states"}},
            {"FR", {"france", "frankreich"}},
            {"NL", {"netherlands", "niederlande", "holland"}},
            {"IT", {"italy", "italien"}},
            {"JP", {"japan"}},
            {"AT", {"austria", QStringLiteral("österreich")}},
            {"CH", {"switzerland", "schweiz"}},
            {"CA", {"canada", "kanada"}},
            {"SE", {"sweden", "schweden"}},
            {"ES", {"spain", "spanien"}},
            {"BE", {"belgium", "belgien"}},
            {"DK", {"denmark", QStringLiteral("dänemark")}},
            {"NO", {"norway", "norwegen"}},
            {"PL", {"poland", "polen"}},
            {"HU", {"hungary", "ungarn"}},
            {"XC", {"czechoslovakia", "tschechoslowakei"}},
            {"SU", {"ussr", "udssr", "sowjetunion"}},
            {"YU", {"yugoslavia", "jugoslawien"}},
            {"AU", {"australia", "australien"}},
            {"XE", {"europe", "europa"}},
            {"XW", {"worldwide", "weltweit"}},
        };
        QHash<QString, QString> byName;
        for (const auto &[code, spelled] : table)
            for (const QString &name : spelled)
                byName.insert(name, QString::fromLatin1(code));
        return byName;
    }();
    return names;
}

// Makes blank text count as missing and trims the rest, so callers need a single test before they
// add an entry.
std::optional<QString> present(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

// Every format not named here counts as an album, 10-inch and 12-inch records included.
QString releaseType(ReleaseFormat format)
{
    switch (format) {
    case ReleaseFormat::inch7:
    case ReleaseFormat::vinylSingle:
    case ReleaseFormat::cdSingle:
        return QStringLiteral("single");
    case ReleaseFormat::vinylEp:
        return QStringLiteral("ep");
    default:
        return QStringLiteral("album");
    }
}

// A CD is decided by its media type alone, whatever the format says. Vinyl formats that do not
// settle a size, such as the EP, give plain Vinyl.
QString mediumFormat(MediaType media, ReleaseFormat format)
{
    if (media == MediaType::cd)
        return QStringLiteral("CD");
    switch (format) {
    case ReleaseFormat::inch7:
    case ReleaseFormat::vinylSingle:
        return QStringLiteral("7\" Vinyl");
    case ReleaseFormat::inch10:
        return QStringLiteral("10\" Vinyl");
    case ReleaseFormat::lp:
    case ReleaseFormat::inch12:
    case ReleaseFormat::doubleLp:
    case ReleaseFormat::multiLp:
        return QStringLiteral("12\" Vinyl");
    default:
        return QStringLiteral("Vinyl");
    }
}

// Sides A and B are the first record, C and D the second; "2-05" is on the second disc.
int mediumOf(const QString &position, MediaType media)
{
    const QString text = position.trimmed().toUpper();
    // The result counts from zero: B2 gives 1 / 2 = 0 and C1 gives 2 / 2 = 1. Letters count only
    // on vinyl; other positions go on to the number pattern.
    if (media == MediaType::vinyl && !text.isEmpty() && text.at(0) >= u'A' && text.at(0) <= u'Z')
        return (text.at(0).unicode() - u'A') / 2;
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)[-.]\\d+"));
    const QRegularExpressionMatch match = numbered.match(text);
    // On a CD, 2-05 gives 2 - 1 = 1. A plain 7 has no disc part and belongs to the first disc.
    return match.hasMatch() ? match.captured(1).toInt() - 1 : 0;
}

// Minutes are not split into hours: 245 seconds give 4:05 and 3725 give 62:05.
QString lengthText(qint64 seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Gives the same text twice: as the name printed in the credit and as the name of the artist it
// refers to.
void addCredit(ReleaseSeed &seed, const QString &prefix, const QString &name)
{
    seed.append({prefix + QStringLiteral(".name"), name});
    seed.append({prefix + QStringLiteral(".artist.name"), name});
}

void addTracks(ReleaseSeed &seed, const EditionDetail &detail, MediaType media, ReleaseFormat format)
{
    if (detail.tracks.isEmpty())
        return;
    QList<int> mediums;
    for (const TrackRow &track : detail.tracks)
        mediums.append(mediumOf(track.position, media));
    // Sorted on a copy, because mediums must stay in step with the tracks. The place in the sorted
    // list becomes the medium's number, which closes gaps: tracks on C and E alone have mediums 1
    // and 2 and are sent as 0 and 1.
    QList<int> distinct = mediums;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    QList<int> counts(distinct.size(), 0);
    const QString releaseArtist = detail.release.artistDisplay;
    for (qsizetype i = 0; i < detail.tracks.size(); ++i) {
        const TrackRow &track = detail.tracks.at(i);
        const qsizetype m = distinct.indexOf(mediums.at(i));
        // Each medium has its own counter, so track numbers start at 0 on every medium and follow
        // the stored order even if sides are mixed.
        const QString prefix = QStringLiteral("mediums.%1.track.%2").arg(m).arg(counts[m]++);
        seed.append({prefix + QStringLiteral(".name"), track.title});
        if (const auto number = present(std::optional(track.position)))
            seed.append({prefix + QStringLiteral(".number"), *number});
        if (track.durationSec && *track.durationSec > 0)
            seed.append({prefix + QStringLiteral(".length"), lengthText(*track.durationSec)});
        // A track gets its own credit only where its artist differs from the release's artist
        // line.
        if (const auto artist = present(track.artist); artist && *artist != releaseArtist)
            addCredit(seed, prefix + QStringLiteral(".artist_credit.names.0"), *artist);
    }
    for (qsizetype m = 0; m < distinct.size(); ++m)
        seed.append({QStringLiteral("mediums.%1.format").arg(m), mediumFormat(media, format)});
}

} // namespace

QString contributionRedirectAddress()
{
    return QStringLiteral("http://127.0.0.1:47615/quorvale-release");
}

bool isContributionRedirect(const QUrl &url)
{
    // Compared by its beginning, because the address comes back with a query attached.
    return url.toString().startsWith(contributionRedirectAddress());
}

std::optional<QString> releaseMbidFrom(const QUrl &url)
{
    // Checks length and characters only: 36 lowercase hex digits or hyphens. Any other value gives
    // none, the same as a missing parameter.
    static const QRegularExpression mbid(QStringLiteral("^[0-9a-f-]{36}$"));
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("release_mbid")))
        return std::nullopt;
    const QString value = query.queryItemValue(QStringLiteral("release_mbid"), QUrl::FullyDecoded);
    return mbid.match(value).hasMatch() ? std::optional(value) : std::nullopt;
}

std::optional<QString> isoCountry(const std::optional<QString> &country)
{
    if (!country)
        return std::nullopt;
    const QString text = country->trimmed();
    static const QRegularExpression code(QStringLiteral("^[A-Z]{2}$"));
    // Two capital letters pass as a code without a look at the table, so FI stays FI; only UK is
    // changed, to GB. Other text must be a known spelling: Deutschland gives DE, and an unknown
    // name gives none.
    if (code.match(text).hasMatch())
        return text == QLatin1String("UK") ? QStringLiteral("GB") : text;
    const auto found = countryNames().constFind(text.toLower());
    return found == countryNames().constEnd() ? std::nullopt : std::optional(*found);
}

ReleaseSeed releaseSeed(const EditionDetail &detail)
{
    const MediaType media = detail.mediaType();
    const ReleaseFormat format = detail.format();
    const EditionRow &edition = detail.edition;
    ReleaseSeed seed{
        {QStringLiteral("name"), detail.release.title},
        {QStringLiteral("status"), QStringLiteral("official")},
        {QStringLiteral("type"), releaseType(format)},
        {QStringLiteral("edit_note"), editNote},
        {QStringLiteral("redirect_uri"), contributionRedirectAddress()},
    };
    const qsizetype artists = detail.artists.size();
    for (qsizetype i = 0; i < artists; ++i) {
        const ArtistRow &artist = detail.artists.at(i);
        const QString prefix = QStringLiteral("artist_credit.names.%1").arg(i);
        addCredit(seed, prefix, artist.name);
        if (artist.mbid && !artist.mbid->isEmpty())
            seed.append({prefix + QStringLiteral(".mbid"), *artist.mbid});
        // The phrase belongs to the artist before it, so the last one has none. Three artists read
        // as A, B & C: the first gets the comma, the second the ampersand.
        if (i < artists - 1)
            seed.append({prefix + QStringLiteral(".join_phrase"),
                         i == artists - 2 ? QStringLiteral(" & ") : QStringLiteral(", ")});
    }
    // Without artist rows the display line is sent whole, as a single credit.
    if (artists == 0 && !detail.release.artistDisplay.isEmpty())
        addCredit(seed, QStringLiteral("artist_credit.names.0"), detail.release.artistDisplay);
    if (edition.year)
        seed.append({QStringLiteral("events.0.date.year"), QString::number(*edition.year)});
    // A country that cannot be turned into a code is left out, while the year is still sent.
    if (const auto country = isoCountry(edition.country))
        seed.append({QStringLiteral("events.0.country"), *country});
    if (const auto label = present(edition.label))
        seed.append({QStringLiteral("labels.0.name"), *label});
    if (const auto number = present(edition.catalogNumber))
        seed.append({QStringLiteral("labels.0.catalog_number"), *number});
    // Spaces inside the number go as well: 5 012345 678900 is sent as 5012345678900.
    if (const auto barcode = present(edition.barcode))
        seed.append({QStringLiteral("barcode"), QString(*barcode).remove(QRegularExpression(QStringLiteral("\\s")))});
    addTracks(seed, detail, media, format);
    return seed;
}

} // namespace quorvale
