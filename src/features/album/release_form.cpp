/*
 * Converts between a stored edition, release metadata and the text fields of an edit form. Filling
 * the form goes from detail to metadata to fields; saving goes back through buildMeta(), which
 * starts from the loaded metadata and overwrites what the form shows. Numbers, lists and tracks
 * are parsed from text on that way back. buildMeta() does not validate: a year it cannot read
 * silently becomes no year, so validateReleaseForm() has to run before it.
 */
#include "features/album/release_form.h"

#include "features/album/tracklist_text.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {
namespace {

std::optional<int> numberOf(const QString &text)
{
    // " 1975 " gives 1975; "1975?", an empty text or a number too large for int gives none.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<QString> nullIfEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

QStringList listOf(const QString &text)
{
    QStringList parts;
    // Blank parts are dropped, so "Rock, , Jazz," gives "Rock" and "Jazz".
    for (const QString &part : text.split(QLatin1Char(','))) {
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts;
}

QString yearText(const std::optional<int> &year)
{
    return year ? QString::number(*year) : QString();
}

} // namespace

// Pairs each text field's key with a pointer to its member, so a caller can read or write fields
// by key in one loop. Medium and format are absent because they are not text. The keys match those
// of ReleaseFormErrors::firstKey().
const QList<ReleaseFormText> &releaseFormTexts()
{
    using F = ReleaseFormFields;
    static const QList<ReleaseFormText> texts{
        {"artist", &F::artist},       {"title", &F::title},
        {"originalYear", &F::originalYear}, {"genres", &F::genres},
        {"styles", &F::styles},       {"discs", &F::discs},
        {"pressingYear", &F::pressingYear}, {"country", &F::country},
        {"label", &F::label},         {"catalogNumber", &F::catalogNumber},
        {"barcode", &F::barcode},     {"tracks", &F::tracks},
        {"notes", &F::notes}};
    return texts;
}

MetadataRelease metadataFromDetail(const EditionDetail &detail)
{
    const EditionRow &edition = detail.edition;
    const ReleaseRow &release = detail.release;
    MetadataRelease meta;
    meta.source = MetadataSource::manual;
    meta.title = release.title;
    for (const ArtistRow &artist : detail.artists)
        meta.artists.append(ArtistCredit{artist.name, std::nullopt, std::nullopt, artist.discogsId, artist.mbid});
    // Without artist rows the display text stands in as a single credit that carries no ids.
    if (meta.artists.isEmpty() && !release.artistDisplay.isEmpty())
        meta.artists.append(ArtistCredit{release.artistDisplay});
    // The edition's year is that of the pressing; the release's own year goes to `originalYear`.
    // The form keeps the same split.
    meta.year = edition.year ? std::optional(int(*edition.year)) : std::nullopt;
    meta.originalYear = release.originalYear ? std::optional(int(*release.originalYear)) : std::nullopt;
    meta.label = edition.label;
    meta.catalogNumber = edition.catalogNumber;
    meta.country = edition.country;
    meta.barcode = edition.barcode;
    meta.mediaType = parseEnum<MediaType>(edition.mediaType);
    meta.format = detail.format();
    meta.discCount = int(edition.discCount);
    meta.formatDetails = edition.formatDetails;
    meta.genres = release.genres;
    meta.styles = release.styles;
    for (const TrackRow &track : detail.tracks) {
        meta.tracks.append({track.position, track.title,
                            track.durationSec ? std::optional(int(*track.durationSec)) : std::nullopt, track.artist});
    }
    meta.discogsReleaseId = edition.discogsReleaseId;
    meta.mbReleaseId = edition.mbReleaseId;
    meta.pageUrl = edition.discogsUrl;
    meta.notes = edition.notes;
    return meta;
}

ReleaseFormFields formFieldsFrom(const MetadataRelease &release)
{
    ReleaseFormFields fields;
    fields.artist = release.artistDisplay();
    fields.title = release.title;
    fields.pressingYear = yearText(release.year);
    fields.originalYear = yearText(release.originalYear);
    fields.label = release.label.value_or(QString());
    fields.catalogNumber = release.catalogNumber.value_or(QString());
    fields.barcode = release.barcode.value_or(QString());
    fields.country = release.country.value_or(QString());
    fields.discs = QString::number(release.discCount);
    fields.genres = release.genres.join(QStringLiteral(", "));
    fields.styles = release.styles.join(QStringLiteral(", "));
    fields.tracks = formatTracklist(release.tracks);
    fields.notes = release.notes.value_or(QString());
    fields.medium = release.mediaType;
    const QList<ReleaseFormat> formats = releaseFormatsForMedia(release.mediaType);
    // A format that does not belong to the medium is replaced by the medium's first, so the form
    // never starts with an impossible pair. This needs a list that is not empty.
    fields.format = formats.contains(release.format) ? release.format : formats.first();
    return fields;
}

MetadataRelease buildMeta(const ReleaseFormFields &fields, const std::optional<MetadataRelease> &loaded)
{
    // Whatever the form does not show stays as loaded: ids, page and cover addresses, format details.
    MetadataRelease meta = loaded.value_or(MetadataRelease{});
    meta.source = loaded ? loaded->source : MetadataSource::manual;
    meta.title = fields.title.trimmed();
    const QString artist = fields.artist.trimmed();
    // If the text still equals what the loaded credits display, they are kept with their ids. Any
    // other text replaces them by one credit with just the name, because the old ids would point
    // to different artists.
    if (!loaded || ArtistCredit::display(loaded->artists) != artist)
        meta.artists = artist.isEmpty() ? QList<ArtistCredit>{} : QList<ArtistCredit>{ArtistCredit{artist}};
    meta.year = numberOf(fields.pressingYear);
    meta.originalYear = numberOf(fields.originalYear);
    meta.label = nullIfEmpty(fields.label);
    meta.catalogNumber = nullIfEmpty(fields.catalogNumber);
    meta.country = nullIfEmpty(fields.country);
    meta.barcode = nullIfEmpty(fields.barcode);
    meta.mediaType = fields.medium;
    meta.format = fields.format;
    // A blank or unreadable disc count becomes 1.
    meta.discCount = numberOf(fields.discs).value_or(1);
    meta.genres = listOf(fields.genres);
    meta.styles = listOf(fields.styles);
    // The parsed tracks are matched against the loaded ones to get back the artists stored per
    // track.
    meta.tracks = keepTrackArtists(parseTracklist(fields.tracks, fields.medium),
                                   loaded ? loaded->tracks : QList<TrackInfo>{});
    // The exception to the rule above: the thumbnail is cleared even when one was loaded.
    meta.thumbnailUrl.reset();
    meta.notes = nullIfEmpty(fields.notes);
    return meta;
}

QList<TrackInfo> keepTrackArtists(QList<TrackInfo> tracks, const QList<TrackInfo> &stored)
{
    // Marks stored tracks whose artist has been given out, so that repeated lines do not share
    // one. If "A1 Intro" is stored twice, by X and by Y, two such lines get X and then Y, and a
    // third gets nothing from here.
    QList<bool> lent(stored.size(), false);
    for (TrackInfo &track : tracks) {
        for (qsizetype i = 0; i < stored.size(); ++i) {
            const TrackInfo &old = stored.at(i);
            // Position and title must both be equal, so a track that is renamed or renumbered in
            // the form does not take over the stored artist.
            if (!lent.at(i) && old.artist && old.position == track.position && old.title == track.title) {
                track.artist = old.artist;
                lent[i] = true;
                break;
            }
        }
    }
    return tracks;
}

bool isValidYear(const QString &text, int currentYear)
{
    // The year is optional, so blank text is valid.
    if (text.trimmed().isEmpty())
        return true;
    const std::optional<int> year = numberOf(text);
    // Next year is allowed too: with 2024 as the current year, 1880 to 2025 pass, while 1879, 2026
    // and unreadable text fail.
    return year && *year >= 1880 && *year <= currentYear + 1;
}

ReleaseFormErrors validateReleaseForm(const ReleaseFormFields &fields, int currentYear)
{
    const AppLocalizations &l10n = currentL10n();
    // An empty message means the field is fine; firstKey() relies on that.
    ReleaseFormErrors errors;
    if (fields.title.trimmed().isEmpty())
        errors.title = l10n.releaseTitleRequired();
    if (!isValidYear(fields.originalYear, currentYear))
        errors.originalYear = l10n.releaseInvalidYear();
    if (!isValidYear(fields.pressingYear, currentYear))
        errors.pressingYear = l10n.releaseInvalidYear();
    return errors;
}

QString ReleaseFormErrors::firstKey() const
{
    // Names the first field in error, in the order of releaseFormTexts(). If title and pressing
    // year are both wrong the answer is "title"; with no error it is empty.
    if (!title.isEmpty())
        return QStringLiteral("title");
    if (!originalYear.isEmpty())
        return QStringLiteral("originalYear");
    if (!pressingYear.isEmpty())
        return QStringLiteral("pressingYear");
    return {};
}

} // namespace quorvale
