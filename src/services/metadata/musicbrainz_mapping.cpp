// MusicBrainz answers to the application's records: search hits, the release lookup, credits and
// the media list's format.
#include "services/metadata/musicbrainz_provider.h"

#include "services/metadata/value_parsers.h"

#include <array>
#include <cmath>

namespace quorvale {
namespace {

const QString vinylFamily = QStringLiteral("Vinyl");
const QString cdFamily = QStringLiteral("CD");
const QString summarySeparator = QStringLiteral(" + ");
const QString releasePath = QStringLiteral("/release/");
const QString frontImage = QStringLiteral("/front-500");
const QString thumbnailImage = QStringLiteral("/front-250");
const QString backImage = QStringLiteral("/back-500");
const QString soundtrack = QStringLiteral("Soundtrack");
const QChar times(0x00D7);
const std::array<const char *, 3> inchSizes{"7\"", "10\"", "12\""};

// Joins the base address's path, "/release/", the id and an image suffix such as "/front-250". The
// base path is taken in encoded form and the result set in strict mode, which reads percent
// sequences as escapes; the default decoded mode would encode their percent signs a second time.
QString coverUrl(const QUrl &coverArt, const QString &mbid, const QString &image)
{
    QUrl url(coverArt);
    url.setPath(coverArt.path(QUrl::FullyEncoded) + releasePath + pathSegment(mbid, QStringLiteral("MusicBrainz")) + image,
                QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

// Keeps the answer's order, because the join phrases only make sense between neighbouring credits.
// A missing id, sort name or join phrase leaves that field unset.
QList<ArtistCredit> creditsOf(const Json &object)
{
    QList<ArtistCredit> credits;
    for (const Json &entry : json::list(object, "artist-credit")) {
        json::object(entry, "a MusicBrainz credit");
        const Json *artist = json::member(entry, "artist");
        // Without an "artist" the reference binds to the entry merely to have a target; no field
        // is read through it in that case.
        const Json &artistObject = artist ? json::object(*artist, "a MusicBrainz artist") : entry;
        ArtistCredit credit;
        // The name as credited on this release wins over the artist's own name, which stands in
        // only when the entry has none.
        credit.name = json::text(entry, "name").value_or(artist ? json::textOrEmpty(artistObject, "name") : QString());
        credit.joinPhrase = json::text(entry, "joinphrase");
        if (artist) {
            credit.mbid = json::text(artistObject, "id");
            credit.sortName = json::text(artistObject, "sort-name");
        }
        credits.append(credit);
    }
    return credits;
}

// The summary is filled independently of the other two: a release whose media are neither vinyl
// nor CD still has one, while media and format stay empty.
struct FormatResult {
    std::optional<MediaType> media;
    std::optional<ReleaseFormat> format;
    QString summary; // "2×12\" Vinyl + CD"
};

// Collects the format names of the media, builds the summary from them, then looks for keywords in
// the joined lower-case names to choose the media type and, from that, the release format.
FormatResult formatOf(const Json &release)
{
    const Json &media = json::list(release, "media");
    QStringList names;
    for (const Json &medium : media) {
        const QString name = json::textOrEmpty(json::object(medium, "a MusicBrainz medium"), "format");
        if (!name.isEmpty())
            names.append(name);
    }
    // A list instead of a set, so that the summary names the formats in the order in which they
    // first appear.
    QStringList distinct;
    for (const QString &name : names)
        if (!distinct.contains(name))
            distinct.append(name);
    QStringList rendered;
    for (const QString &name : distinct) {
        // Three media named "CD" give "3×CD"; a single one gives plain "CD".
        const qsizetype count = names.count(name);
        rendered.append(count > 1 ? QString::number(count) + times + name : name);
    }
    FormatResult result{std::nullopt, std::nullopt, rendered.join(summarySeparator)};

    const QString joined = names.join(u' ').toLower();
    // Vinyl is tested first, so a set of a record and a CD counts as vinyl. An inch mark alone is
    // enough: a medium named 7" needs no "vinyl" in its name. With neither kind found, the
    // function returns with the summary only.
    if (joined.contains(QLatin1String("vinyl")) || joined.contains(u'"'))
        result.media = MediaType::vinyl;
    else if (joined.contains(QLatin1String("cd")) || joined.contains(QLatin1String("disc")))
        result.media = MediaType::cd;
    else
        return result;

    // The lower-case primary type comes first, then the sizes, so an album on 12" vinyl is
    // described as "album" and 12".
    QStringList descriptions;
    const Json *group = json::member(release, "release-group");
    if (group)
        if (const auto primaryType = json::text(json::object(*group, "a MusicBrainz release group"), "primary-type"))
            descriptions.append(primaryType->toLower());
    // Sizes are looked up in the names of all media together, so a set with a 7" and a 12" record
    // contributes both.
    for (const char *size : inchSizes)
        if (joined.contains(QLatin1String(size)))
            descriptions.append(QLatin1String(size));
    const QString family = *result.media == MediaType::cd ? cdFamily : vinylFamily;
    // The count includes media that came without a format name, which the list of names leaves
    // out.
    result.format = releaseFormatFromDescriptions(descriptions, family, media.empty() ? 1 : int(media.size()));
    return result;
}

// Entries without a label or a usable name are passed over, so the result may come from a later
// entry than the first.
std::optional<QString> firstLabel(const Json &release)
{
    for (const Json &info : json::list(release, "label-info")) {
        const Json *label = json::member(info, "label");
        if (label)
            if (auto name = json::textIfText(*label, "name"))
                return name;
    }
    return std::nullopt;
}

// Searched separately from firstLabel: when the entries are incomplete, number and label can come
// from different ones.
std::optional<QString> firstCatalogNumber(const Json &release)
{
    for (const Json &info : json::list(release, "label-info"))
        if (auto number = json::textIfText(info, "catalog-number"))
            return number;
    return std::nullopt;
}

// The id must be a JSON string; a missing, null or numeric one fails the conversion, since the
// record and its image addresses are built on it.
QString requiredId(const Json &release)
{
    const Json *id = json::member(release, "id");
    if (!id || !id->is_string())
        json::fail(QStringLiteral("a MusicBrainz release without an id"));
    return json::textForm(*id);
}

// Lengths arrive in milliseconds and are rounded to the nearest second: 215500 becomes 216. The
// track's own length is preferred, and the recording's is used when the track has none.
std::optional<int> secondsOf(const Json &track)
{
    std::optional<double> length = json::number(track, "length");
    if (!length)
        if (const Json *recording = json::member(track, "recording"))
            length = json::number(*recording, "length");
    // The bound keeps the conversion to int defined: 1e12 milliseconds are 1e9 seconds, which
    // still fits 32 bits.
    if (!length || !std::isfinite(*length) || std::abs(*length) > 1e12)
        return std::nullopt;
    return int(std::lround(*length / 1000));
}

bool startsWithAsciiLetter(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
}

// Flattens the tracks of all media into one list. With two or more media, positions get the
// medium's number in front, so that track "1" of the second becomes "2-1" and stays distinct from
// track "1" of the first.
QList<TrackInfo> tracksOf(const Json &media)
{
    QList<TrackInfo> tracks;
    const bool severalMedia = media.size() >= 2;
    int index = 0;
    for (const Json &medium : media) {
        // Counted before anything else, so media without tracks also take up a number.
        ++index;
        // A medium without its position is numbered by its place in the list.
        const Json *position = json::member(medium, "position");
        const QString prefix = severalMedia ? (position ? json::textForm(*position) : QString::number(index)) + u'-'
                                            : QString();
        for (const Json &entry : json::list(medium, "tracks")) {
            json::object(entry, "a MusicBrainz track");
            // The "number" is the label as text and may read "A1"; the plain "position" is used
            // only when it is absent.
            const Json *number = json::member(entry, "number");
            if (!number)
                number = json::member(entry, "position");
            QString label = number ? json::textForm(*number) : QString();
            // Labels such as "A1" or "C2" already name a side, so they go without the medium's
            // prefix.
            if (!startsWithAsciiLetter(label))
                label.prepend(prefix);
            TrackInfo track;
            track.position = label;
            track.durationSec = secondsOf(entry);
            track.title = json::textOrEmpty(entry, "title");
            const QString artist = ArtistCredit::display(creditsOf(entry));
            if (!artist.isEmpty())
                track.artist = artist;
            tracks.append(track);
        }
    }
    return tracks;
}

} // namespace

// Missing fields stay unset, except that a missing id fails. Unlike releaseFromLookup, it leaves
// an unrecognised media type empty instead of assuming one.
MetadataCandidate MusicBrainzProvider::candidateFromSearch(const Json &release, const QUrl &coverArt)
{
    json::object(release, "a MusicBrainz release");
    MetadataCandidate candidate;
    candidate.source = MetadataSource::musicBrainz;
    candidate.id = requiredId(release);
    candidate.title = json::textOrEmpty(release, "title");
    candidate.artist = ArtistCredit::display(creditsOf(release));
    candidate.year = json::year(release, "date");
    candidate.country = json::text(release, "country");
    candidate.label = firstLabel(release);
    candidate.catalogNumber = firstCatalogNumber(release);
    const QString barcode = json::textOrEmpty(release, "barcode");
    if (!barcode.isEmpty())
        candidate.barcodes = {barcode};
    const FormatResult format = formatOf(release);
    candidate.mediaType = format.media;
    candidate.format = format.format;
    if (!format.summary.isEmpty())
        candidate.formatText = format.summary;
    // Set for every hit without looking for a sign that an image exists, so the address may lead
    // to nothing.
    candidate.thumbUrl = coverUrl(coverArt, candidate.id, thumbnailImage);
    if (const Json *score = json::member(release, "score")) {
        // Going through the text form accepts the score as a number or as numeric text. 87 becomes
        // 0.87, and text that is no number becomes 0.
        bool ok = false;
        const double value = json::textForm(*score).toDouble(&ok);
        candidate.score = (ok ? value : 0) / 100;
    }
    if (const Json *group = json::member(release, "release-group"))
        candidate.masterId = json::text(json::object(*group, "a MusicBrainz release group"), "id");
    return candidate;
}

MetadataRelease MusicBrainzProvider::releaseFromLookup(const Json &release, const QUrl &coverArt)
{
    json::object(release, "a MusicBrainz release");
    MetadataRelease result;
    result.source = MetadataSource::musicBrainz;
    const QString id = requiredId(release);
    result.id = id;
    result.mbReleaseId = id;
    result.title = json::textOrEmpty(release, "title");

    const Json &media = json::list(release, "media");
    const FormatResult format = formatOf(release);
    // The full record gets definite values here: unrecognised formats are taken as a vinyl LP,
    // while formatDetails still carries the names from the answer.
    result.mediaType = format.media.value_or(MediaType::vinyl);
    result.format = format.format.value_or(ReleaseFormat::lp);
    if (!format.summary.isEmpty())
        result.formatDetails = format.summary;
    result.discCount = media.empty() ? 1 : int(media.size());

    result.artists = creditsOf(release);
    result.tracks = tracksOf(media);
    // Needs result.artists, so the credits must be converted before this. A track artist equal to
    // the release's is dropped, which leaves names only on tracks that differ, as on a
    // compilation.
    const QString releaseArtist = result.artistDisplay();
    for (TrackInfo &track : result.tracks)
        if (track.artist == releaseArtist)
            track.artist.reset();

    result.label = firstLabel(release);
    result.catalogNumber = firstCatalogNumber(release);
    const QString barcode = json::textOrEmpty(release, "barcode");
    if (!barcode.isEmpty())
        result.barcode = barcode;
    result.country = json::text(release, "country");
    result.year = json::year(release, "date");

    const Json *group = json::member(release, "release-group");
    if (group) {
        json::object(*group, "a MusicBrainz release group");
        // The year of the group's first release, which can be earlier than the year of this
        // pressing.
        result.originalYear = json::year(*group, "first-release-date");
        result.mbReleaseGroupId = json::text(*group, "id");
        const QStringList secondary = json::textForms(*group, "secondary-types");
        // Soundtrack is the one secondary type carried over as a genre; others leave the genres
        // untouched.
        if (secondary.contains(soundtrack))
            result.genres = {soundtrack};
    }

    if (const Json *art = json::member(release, "cover-art-archive")) {
        // Only a JSON true counts; a missing flag or the text "true" reads as false, and the image
        // address then stays unset.
        const auto flag = [art](const char *key) {
            const Json *value = json::member(*art, key);
            return value && value->is_boolean() && value->get<bool>();
        };
        if (flag("front")) {
            result.coverUrl = coverUrl(coverArt, id, frontImage);
            result.thumbnailUrl = coverUrl(coverArt, id, thumbnailImage);
        }
        if (flag("back"))
            result.backCoverUrl = coverUrl(coverArt, id, backImage);
    }
    return result;
}

} // namespace quorvale
