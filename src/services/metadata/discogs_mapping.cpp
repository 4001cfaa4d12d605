// Discogs answers to the application's records: search results, release objects, format words.
#include "services/metadata/discogs_provider.h"

#include "services/metadata/value_parsers.h"

#include <QRegularExpression>

namespace quorvale {
namespace {

const QString vinylFamily = QStringLiteral("Vinyl");
const QString cdFamily = QStringLiteral("CD");
const QString titleSeparator = QStringLiteral(" - ");
const QString listSeparator = QStringLiteral(", ");
const QString formatSeparator = QStringLiteral(" + ");
const QString releasePagePath = QStringLiteral("/release/");
const QString trackKind = QStringLiteral("track");
const QString headingKind = QStringLiteral("heading");
const QString indexKind = QStringLiteral("index");
const QString primaryImage = QStringLiteral("primary");
const QString barcodeType = QStringLiteral("Barcode");
const QChar times(0x00D7);

// Index tracks hold their parts; deeper nesting than any release has is refused rather than
// followed down the stack.
constexpr int maxTrackNesting = 4;

// Expects a lowercased word, as _mapFormat() passes it. The "sacd" test is a substring search, so
// "hybrid sacd" counts too.
bool isCdWord(const QString &word)
{
    return word == QLatin1String("cd") || word == QLatin1String("cdr") || word == QLatin1String("hdcd")
        || word.contains(QLatin1String("sacd"));
}

// Also expects lowercase. The inch sign makes sizes such as 7" or 12" count as vinyl.
bool isVinylWord(const QString &word)
{
    return word == QLatin1String("vinyl") || word == QLatin1String("lp") || word.contains(u'"');
}

// The "id" of a search result or release; a record without one cannot be told apart.
QString requiredId(const Json &object)
{
    const Json *id = json::member(object, "id");
    // Search results may carry the id as a whole number or as text; either way it is stored as
    // text.
    if (!id || !(id->is_number_integer() || id->is_string()))
        json::fail(QStringLiteral("a Discogs entry without an id"));
    return json::textForm(*id);
}

// No release holds more discs than this; a larger number is as unusable as a negative one, and
// keeps a sum over many formats far from overflowing.
constexpr qint64 maxQuantity = 1000;

// A missing quantity, 0, -2 and 1001 all count as 1, so a format adds at least one disc to the
// total.
int quantityOf(const Json &object, const char *key)
{
    const qint64 quantity = json::integerInTextForm(object, key).value_or(1);
    return quantity >= 1 && quantity <= maxQuantity ? int(quantity) : 1;
}

// Appends the playable tracks of one tracklist entry in order. Headings add nothing, an index
// entry is replaced by its parts, and an entry without a type is taken as a track.
void addTrack(const Json &entry, QList<TrackInfo> &tracks, int depth)
{
    json::object(entry, "a Discogs track");
    const QString kind = json::text(entry, "type_").value_or(trackKind);
    if (kind == headingKind)
        return;
    if (kind == indexKind) {
        // The top level has depth 0, so four index entries may lie inside one another; a fifth, at
        // depth 4, fails the whole release.
        if (depth >= maxTrackNesting)
            json::fail(QStringLiteral("Discogs index tracks nested too deeply"));
        for (const Json &part : json::list(entry, "sub_tracks"))
            addTrack(part, tracks, depth + 1);
        return;
    }
    TrackInfo track;
    track.position = json::textOrEmpty(entry, "position");
    track.title = json::textOrEmpty(entry, "title");
    track.durationSec = parseDuration(json::text(entry, "duration"));
    QStringList artists;
    for (const Json &artist : json::list(entry, "artists"))
        artists.append(DiscogsProvider::cleanName(json::textOrEmpty(json::object(artist, "a Discogs artist"), "name")));
    // Without artists of its own the track's artist stays unset, which keeps it distinct from an
    // empty name.
    if (!artists.isEmpty())
        track.artist = artists.join(listSeparator);
    tracks.append(track);
}

QList<ArtistCredit> creditsOf(const Json &release)
{
    QList<ArtistCredit> credits;
    for (const Json &entry : json::list(release, "artists")) {
        json::object(entry, "a Discogs artist");
        // The name variation, when there is one, replaces the artist's main name, while the id
        // still points to the artist. An empty variation counts as none.
        const std::optional<QString> variation = json::text(entry, "anv");
        ArtistCredit credit;
        credit.name = DiscogsProvider::cleanName(variation && !variation->isEmpty() ? *variation
                                                                                     : json::textOrEmpty(entry, "name"));
        credit.joinPhrase = json::text(entry, "join");
        credit.discogsId = json::integer(entry, "id");
        credits.append(credit);
    }
    return credits;
}

// "2×Vinyl, LP, Album, 180g + CD, Album": every format with its quantity, descriptions and text.
std::optional<QString> formatDetailsOf(const Json &formats)
{
    QStringList rendered;
    // releaseFromJson() has already run its object check on each format while counting the discs,
    // so this must stay behind that loop.
    for (const Json &format : formats) {
        const int quantity = quantityOf(format, "qty");
        // The quantity is written only from 2 upwards: "2×Vinyl", but plain "Vinyl" for one.
        QStringList pieces{(quantity >= 2 ? QString::number(quantity) + times : QString()) + json::textOrEmpty(format, "name")};
        const QStringList descriptions = json::textForms(format, "descriptions");
        if (!descriptions.isEmpty())
            pieces.append(descriptions.join(listSeparator));
        const QString text = json::textOrEmpty(format, "text");
        if (!text.isEmpty())
            pieces.append(text);
        rendered.append(pieces.join(listSeparator));
    }
    const QString details = rendered.join(formatSeparator);
    return details.isEmpty() ? std::nullopt : std::optional<QString>(details);
}

} // namespace

// Removes the number that tells artists or labels of the same name apart: "Echo (2)" becomes
// "Echo". Only digits in brackets at the very end, after white space, are cut, so "Echo (Live)"
// and "Echo (2) Trio" stay whole.
QString DiscogsProvider::cleanName(const QString &name)
{
    static const QRegularExpression namesakeNumber(QStringLiteral("\\s+\\(\\d+\\)$"));
    QString cleaned = name;
    const QRegularExpressionMatch match = namesakeNumber.match(cleaned);
    if (match.hasMatch())
        cleaned.truncate(match.capturedStart());
    return cleaned.trimmed();
}

// Derives medium and release format from a format's words, the first being its name and the rest
// its descriptions. Both results are empty when no word points to CD or vinyl, and each caller
// decides what that means.
std::pair<std::optional<MediaType>, std::optional<ReleaseFormat>> DiscogsProvider::_mapFormat(const QStringList &words,
                                                                                             int quantity)
{
    if (words.isEmpty())
        return {};
    QStringList lower;
    for (const QString &word : words)
        lower.append(word.toLower());
    const bool cd = std::any_of(lower.begin(), lower.end(), isCdWord);
    const bool vinyl = std::any_of(lower.begin(), lower.end(), isVinylWord);
    if (!cd && !vinyl)
        return {};
    MediaType media = MediaType::vinyl;
    if (!vinyl)
        media = MediaType::cd;
    else if (cd)
        media = lower.constFirst() == QLatin1String("vinyl") ? MediaType::vinyl : MediaType::cd;
    const QStringList descriptions = words.mid(1);
    const QString family = media == MediaType::cd ? cdFamily : vinylFamily;
    return {media, releaseFormatFromDescriptions(descriptions, family, quantity)};
}

MetadataCandidate DiscogsProvider::candidateFromSearch(const Json &result)
{
    json::object(result, "a Discogs search result");
    MetadataCandidate candidate;
    candidate.source = MetadataSource::discogs;
    candidate.id = requiredId(result);
    const QString fullTitle = json::textOrEmpty(result, "title");
    // Splits at the first separator only: "Echo (2) - Night - Day" gives the artist "Echo" and the
    // title "Night - Day". Without a separator, or with one at the very start, the whole text is
    // the title and the artist stays unset.
    const qsizetype separator = fullTitle.indexOf(titleSeparator);
    if (separator > 0) {
        candidate.artist = cleanName(fullTitle.left(separator));
        candidate.title = fullTitle.mid(separator + titleSeparator.size());
    } else {
        candidate.title = fullTitle;
    }
    candidate.year = json::year(result, "year");
    candidate.country = json::text(result, "country");
    const QStringList labels = json::textForms(result, "label");
    if (!labels.isEmpty())
        candidate.label = labels.constFirst();
    candidate.catalogNumber = json::text(result, "catno");
    candidate.barcodes = json::textForms(result, "barcode");
    const QStringList formats = json::textForms(result, "format");
    if (!formats.isEmpty())
        candidate.formatText = formats.join(listSeparator);
    // Unlike releaseFromJson(), this puts no default in place of an unrecognised medium or format;
    // the candidate keeps them empty.
    std::tie(candidate.mediaType, candidate.format) = _mapFormat(formats, quantityOf(result, "format_quantity"));
    const QString thumb = json::textOrEmpty(result, "thumb");
    if (!thumb.isEmpty())
        candidate.thumbUrl = thumb;
    if (const Json *master = json::member(result, "master_id")) {
        // Compared as text, so that 0 is recognised as "no master" whether it arrives as a number
        // or a string.
        const QString masterId = json::textForm(*master);
        if (masterId != QLatin1String("0"))
            candidate.masterId = masterId;
    }
    return candidate;
}

MetadataRelease DiscogsProvider::releaseFromJson(const Json &release, const QUrl &site)
{
    json::object(release, "a Discogs release");
    MetadataRelease result;
    result.source = MetadataSource::discogs;
    // Stricter than requiredId(): the record also keeps the id as a number, so an id that does not
    // read as an integer fails the release.
    const std::optional<qint64> id = json::integer(release, "id");
    if (!id)
        json::fail(QStringLiteral("a Discogs release without a numeric id"));
    result.discogsReleaseId = *id;
    result.id = QString::number(*id);
    result.artists = creditsOf(release);

    const Json &formats = json::list(release, "formats");
    // Adds up the discs of all formats: 2 vinyl records and a CD make 3. A release without formats
    // counts as one disc.
    int discs = 0;
    for (const Json &format : formats)
        discs += quantityOf(json::object(format, "a Discogs format"), "qty");
    result.discCount = discs == 0 ? 1 : discs;
    QStringList words;
    // Medium and format come from the first format alone, yet with the disc count of all: for
    // 2×Vinyl + CD the words are the vinyl's and the quantity is 3.
    if (!formats.empty()) {
        const std::optional<QString> name = json::text(formats.front(), "name");
        if (!name)
            json::fail(QStringLiteral("a Discogs format without a name"));
        words = QStringList{*name} + json::textForms(formats.front(), "descriptions");
    }
    const auto [media, format] = _mapFormat(words, result.discCount);
    // Both fields need a value in a release, so unrecognised words end up as a vinyl LP.
    result.mediaType = media.value_or(MediaType::vinyl);
    result.format = format.value_or(ReleaseFormat::lp);
    result.formatDetails = formatDetailsOf(formats);

    for (const Json &entry : json::list(release, "tracklist"))
        addTrack(entry, result.tracks, 0);

    const Json &labels = json::list(release, "labels");
    if (!labels.empty()) {
        const std::optional<QString> name = json::text(json::object(labels.front(), "a Discogs label"), "name");
        if (name)
            result.label = cleanName(*name);
    }
    // Takes the first catalogue number given as text, which may belong to a later label than the
    // one whose name was stored above.
    for (const Json &label : labels)
        if (const auto catno = json::textIfText(label, "catno")) {
            result.catalogNumber = catno;
            break;
        }

    const Json &images = json::list(release, "images");
    // Stays 0 when no image is marked as primary, which makes the first image the cover.
    std::size_t primary = 0;
    for (std::size_t i = 0; i < images.size(); ++i)
        if (json::text(json::object(images[i], "a Discogs image"), "type") == primaryImage) {
            primary = i;
            break;
        }
    if (!images.empty()) {
        result.coverUrl = json::text(images[primary], "uri");
        result.thumbnailUrl = json::text(images[primary], "uri150");
        // The back cover is the first image other than the cover: index 1 when the cover is 0,
        // otherwise index 0. With a single image, 1 is out of range and the back cover stays
        // unset.
        const std::size_t secondary = primary == 0 ? 1 : 0;
        if (secondary < images.size())
            result.backCoverUrl = json::text(images[secondary], "uri");
    }

    // The search ends at the first barcode that has a text value; a barcode entry without one is
    // passed over.
    for (const Json &identifier : json::list(release, "identifiers"))
        if (json::textIfText(identifier, "type") == barcodeType)
            if (const auto value = json::textIfText(identifier, "value")) {
                result.barcode = value;
                break;
            }

    const std::optional<qint64> master = json::integer(release, "master_id");
    if (master && *master != 0)
        result.discogsMasterId = master;
    result.title = json::textOrEmpty(release, "title");
    result.year = json::year(release, "year");
    // The release date serves as the source of the year only when the year field gives none.
    if (!result.year)
        result.year = json::year(release, "released");
    result.country = json::text(release, "country");
    result.genres = json::textForms(release, "genres");
    result.styles = json::textForms(release, "styles");
    result.pageUrl = json::text(release, "uri");
    if (!result.pageUrl) {
        // Without an address in the answer the page is built from the site: id 123 gives the path
        // "/release/123" below the site's own path.
        QUrl page(site);
        page.setPath(site.path() + releasePagePath + result.id.value());
        result.pageUrl = page.toString();
    }
    return result;
}

} // namespace quorvale
