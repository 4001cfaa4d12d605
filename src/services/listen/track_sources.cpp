/*
 * Decides which found track plays for each line of a tracklist and words the messages about it.
 * combineTrackSources() numbers the lines, matches them against each album separately and collects
 * the results in one map, where the later source overwrites the earlier. The size of that map then
 * shows whether the tracklist fits the album, and summary() reads the same map to name the sources
 * in use.
 */
#include "services/listen/track_sources.h"

#include "l10n/l10n_lookup.h"
#include "services/listen/listen_matching.h"

#include <algorithm>

namespace quorvale {
namespace {

// Below this share of matched lines (of at least this many) the tracklist is called into question.
constexpr int kMismatchMinimumLines = 3;

// Tracks that fail `usable` are removed before the matching, so a line cannot be matched to a
// track that would not play. Inserting replaces an entry already stored for the same line.
void matchSource(const QList<WantedTrack> &wanted, const ListenAlbum &album, bool (*usable)(const ListenTrack &),
                 QMap<int, TrackMatch> &byIndex)
{
    QList<ListenTrack> candidates;
    std::copy_if(album.tracks.cbegin(), album.tracks.cend(), std::back_inserter(candidates), usable);
    const QMap<int, ListenTrack> matched = matchTracks(wanted, candidates);
    for (auto it = matched.cbegin(); it != matched.cend(); ++it)
        byIndex.insert(it.key(), TrackMatch{album, it.value()});
}

bool hasPreview(const ListenTrack &track)
{
    return track.previewUrl.has_value();
}

bool isPlayable(const ListenTrack &track)
{
    return track.playable;
}

} // namespace

QString TrackSources::summary() const
{
    // Asks the matched lines, not the `library` and `online` albums: an album that was found but
    // matched no line counts as no source.
    const auto from = [this](ListenSource source) {
        return std::any_of(byIndex.cbegin(), byIndex.cend(),
                           [source](const TrackMatch &match) { return match.album.source == source; });
    };
    const bool library = from(ListenSource::musicLibrary);
    const bool online = from(ListenSource::appleMusic);
    const AppLocalizations &l10n = currentL10n();
    if (library)
        return online ? l10n.listenSourcesLibraryAndAppleMusic() : l10n.listenSourcesLibrary();
    return online ? l10n.listenSourcesAppleMusic() : l10n.listenNoPreviewFound();
}

TrackSources combineTrackSources(const QList<RecordTrack> &tracks, const std::optional<ListenAlbum> &library,
                                 const std::optional<ListenAlbum> &online, const QStringList &notes)
{
    QList<WantedTrack> wanted;
    wanted.reserve(tracks.size());
    for (qsizetype i = 0; i < tracks.size(); ++i)
        wanted.append({tracks[i].title, int(i + 1)});

    TrackSources sources{library, online, {}, {}, {}};
    if (online)
        matchSource(wanted, *online, hasPreview, sources.byIndex);
    // Matched after the previews, so that a line's library track replaces its preview.
    if (library)
        matchSource(wanted, *library, isPlayable, sources.byIndex);

    const std::optional<ListenAlbum> &reference = library ? library : online;
    const int lines = int(tracks.size());
    const int matched = int(sources.byIndex.size());
    // Fewer than half of the lines matched: 4 of 10 gives 8 < 10 and a message, 5 of 10 gives 10 <
    // 10 and none. Lines matched by either source count.
    if (reference && lines >= kMismatchMinimumLines && 2 * matched < lines)
        sources.mismatch = currentL10n().listenTracklistMismatch(matched, lines, reference->title,
                                                                 listen_source::label(reference->source));
    if (!notes.isEmpty())
        sources.notes = notes.join(u'\n');
    return sources;
}

} // namespace quorvale
