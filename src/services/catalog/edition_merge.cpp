/*
 * Combines a stored edition with a fetched release into one complete release to write back, and
 * lists the labels of changed fields. Most optional edition fields pass through one FieldRule,
 * which appends to the label list of the merge being built, so the order of the calls is the order
 * of the labels. Title, media type, format, disc count and notes stay as stored in both modes.
 * Nothing is written here; the caller passes the result to the repository.
 */
#include "services/catalog/edition_merge.h"

#include "l10n/l10n_lookup.h"

namespace quorvale {
namespace {

std::optional<int> narrowed(const std::optional<qint64> &value)
{
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

// One field under the fill-or-replace rule, noting its label when the merge changed it.
class FieldRule {
public:
    FieldRule(bool replace, QStringList &labels) : _replace(replace), _labels(labels) {}

    template<typename T>
    std::optional<T> operator()(const std::optional<T> &stored, const std::optional<T> &fetched, const QString &label) const
    {
        // With 1973 stored and nothing fetched, replace returns no value and notes the label,
        // while fill keeps 1973 and notes none. With nothing stored and 1973 fetched, both return
        // 1973 and note it.
        if (_replace) {
            if (fetched != stored)
                _labels.append(label);
            return fetched;
        }
        if (stored || !fetched)
            return stored;
        _labels.append(label);
        return fetched;
    }

private:
    bool _replace;
    QStringList &_labels;
};

// Brings stored rows into the form a release holds, so the merged release has its tracks even when
// they are not to be updated.
QList<TrackInfo> storedTracks(const QList<TrackRow> &rows)
{
    QList<TrackInfo> tracks;
    tracks.reserve(rows.size());
    for (const TrackRow &row : rows)
        tracks.append({row.position, row.title, narrowed(row.durationSec), row.artist});
    return tracks;
}

} // namespace

EditionMerge EditionMerge::of(const EditionDetail &stored, const QList<ArtistCredit> &credits, const MetadataRelease &fetched,
                              bool replace)
{
    const AppLocalizations &l10n = currentL10n();
    const EditionRow &edition = stored.edition;
    EditionMerge merge;
    FieldRule fill(replace, merge.labels);
    MetadataRelease &m = merge.release;
    m.source = MetadataSource::manual;
    m.title = stored.release.title;
    m.artists = credits.isEmpty() ? fetched.artists : credits;
    m.year = fill(narrowed(edition.year), fetched.year, l10n.catalogFieldYear());
    m.originalYear = fill(narrowed(stored.release.originalYear), fetched.originalYear, l10n.catalogFieldOriginalYear());
    m.label = fill(edition.label, fetched.label, l10n.catalogFieldLabel());
    m.catalogNumber = fill(edition.catalogNumber, fetched.catalogNumber, l10n.catalogFieldCatalogNumber());
    m.country = fill(edition.country, fetched.country, l10n.catalogFieldCountry());
    m.barcode = fill(edition.barcode, fetched.barcode, l10n.catalogFieldBarcode());
    m.mediaType = stored.mediaType();
    m.format = stored.format();
    m.discCount = int(edition.discCount);
    m.formatDetails = fill(edition.formatDetails, fetched.formatDetails, l10n.catalogFieldFormatDetails());

    // Genres and styles are only filled when empty, in replace mode too. The test is kept in a
    // variable because the label depends on it as well; filled styles note no label.
    const bool genresMissing = stored.release.genres.isEmpty();
    m.genres = genresMissing ? fetched.genres : stored.release.genres;
    m.styles = stored.release.styles.isEmpty() ? fetched.styles : stored.release.styles;
    if (genresMissing && !fetched.genres.isEmpty())
        merge.labels.append(l10n.catalogFieldGenres());

    merge.updateTracks = replace || stored.tracks.isEmpty();
    m.tracks = merge.updateTracks ? fetched.tracks : storedTracks(stored.tracks);
    if (merge.updateTracks && !fetched.tracks.isEmpty())
        merge.labels.append(l10n.catalogTracks(fetched.tracks.size()));

    // A link is taken from the fetched release when none is stored, and always on replace: a
    // release relinked to MusicBrainz loses its Discogs link.
    const auto link = [replace](const auto &kept, const auto &taken) { return replace || !kept ? taken : kept; };
    // Changed links add no label, so an empty label list does not mean that the merged release
    // equals the stored one.
    m.discogsReleaseId = link(edition.discogsReleaseId, fetched.discogsReleaseId);
    m.mbReleaseId = link(edition.mbReleaseId, fetched.mbReleaseId);
    m.pageUrl = link(edition.discogsUrl, fetched.pageUrl);
    m.notes = edition.notes;
    return merge;
}

} // namespace quorvale
