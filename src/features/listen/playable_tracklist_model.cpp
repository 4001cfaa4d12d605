/*
 * Joins a query and a tracklist with the albums found for them, so that lines can be played from
 * the music library or from online previews. New values are only stored; schedule defers them to
 * apply, which either keeps the earlier results or clears them and starts a library search. The
 * online search runs on request. Both searches are coroutines that remember _generation and drop
 * their result when apply has raised it meanwhile; otherwise they end in combine, which works out
 * the rows' sources from both albums and both errors.
 */
#include "features/listen/playable_tracklist_model.h"

#include "app/providers/listen_providers.h"
#include "app/providers/providers.h"
#include "channel/platform_exception.h"
#include "core/failure_log.h"
#include "core/failure_text.h"
#include "core/log_categories.h"
#include "l10n/l10n_lookup.h"
#include "services/listen/library_matcher.h"
#include "services/listen/listen_player.h"
#include "services/listen/music_library.h"
#include "services/listen/music_library_refresh.h"
#include "services/listen/online_preview_service.h"

#include <QPointer>
#include <QTimer>
#include <QtDebug>

#include <algorithm>

namespace quorvale {
namespace {

// Compares the titles in order, so a changed position, artist or duration does not discard found
// albums. Lists of different length differ too: the four-iterator std::equal finds "A", "B"
// unequal to "A".
bool sameTitles(const QList<RecordTrack> &a, const QList<RecordTrack> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const RecordTrack &x, const RecordTrack &y) { return x.title == y.title; });
}

} // namespace

PlayableTracklistModel::PlayableTracklistModel(QObject *parent) : ListenViewModel(parent) {}

void PlayableTracklistModel::setQuery(const ListenQueryValue &query)
{
    _nextQuery = query.query();
    schedule();
    emit valuesChanged();
}

void PlayableTracklistModel::setTracks(RecordTracksModel *tracks)
{
    if (tracks == _tracks)
        return;
    // Otherwise changes of the earlier model would still trigger takeTracks.
    disconnect(_tracksConnection);
    _tracks = tracks;
    if (tracks)
        _tracksConnection = connect(tracks, &RecordTracksModel::contentChanged, this, &PlayableTracklistModel::takeTracks);
    takeTracks();
}

void PlayableTracklistModel::takeTracks()
{
    _nextTracks = _tracks ? _tracks->tracks() : QList<RecordTrack>();
    schedule();
    emit valuesChanged();
}

void PlayableTracklistModel::show(ListenQuery query, QList<RecordTrack> tracks)
{
    _nextQuery = std::move(query);
    _nextTracks = std::move(tracks);
    schedule();
    emit valuesChanged();
}

void PlayableTracklistModel::begin()
{
    _rows.follow(player());
    auto refresh = providers()->read(musicLibraryRefreshProvider);
    connect(refresh.get(), &MusicLibraryRefresh::changed, this, &PlayableTracklistModel::libraryReturned);
    // Values given before the start were only stored, because schedule returns until begun() is
    // true, so they are applied directly here.
    apply();
}

// A query and its lines are usually given one after the other: they are taken together.
void PlayableTracklistModel::schedule()
{
    // When setQuery and setTracks are called in one event, the first starts the timer and the
    // second finds _applyPending set, so apply runs once with both values.
    if (!begun() || _applyPending)
        return;
    _applyPending = true;
    QTimer::singleShot(0, this, [this] {
        _applyPending = false;
        apply();
    });
}

void PlayableTracklistModel::apply()
{
    // _applied matters on the first run: an empty query and no lines could equal the initial
    // members, and the library search would be skipped. For the same record the new lines are
    // still combined, since their positions or durations may differ.
    if (_applied && _nextQuery == _query && sameTitles(_nextTracks, _rows.tracks())) {
        // The same record (the page was rebuilt for something else): the results stay.
        combine(_nextTracks);
        return;
    }
    if (_applied) {
        // A search still waiting sees the raised number and returns without touching its flags, so
        // these have to be cleared here as well. _openingInLibrary is left alone because openAlbum
        // resets it itself.
        ++_generation;
        _libraryAlbum.reset();
        _libraryError.reset();
        _onlineAlbum.reset();
        _onlineError.reset();
        _searchingLibrary = _searchingOnline = _onlineSearched = false;
    }
    _applied = true;
    _query = _nextQuery;
    // The new lines show at once without sources; combine fills those in when a search ends.
    _rows.show(_nextTracks, {});
    emit changed();
    searchLibraryWith(false);
}

void PlayableTracklistModel::combine(const QList<RecordTrack> &tracks)
{
    QStringList notes;
    for (const auto &error : {_libraryError, _onlineError})
        if (error)
            notes.append(*error);
    _rows.show(tracks, combineTrackSources(tracks, _libraryAlbum, _onlineAlbum, notes));
    emit changed();
}

void PlayableTracklistModel::libraryReturned()
{
    // An album already found is kept, and a running search is not doubled. The search below passes
    // false, so coming back to the application does not by itself ask for access.
    if (_libraryAlbum || _searchingLibrary || !providers())
        return;
    providers()->read(libraryMatcherProvider)->invalidate();
    searchLibraryWith(false);
}

QCoro::Task<void> PlayableTracklistModel::searchLibraryWith(bool ask)
{
    // The model and the application's providers can be destroyed while the coroutine waits. A
    // QPointer reads as null from then on, which the checks after co_await rely on.
    QPointer<PlayableTracklistModel> self(this);
    QPointer<Providers> container = providers();
    if (!container)
        co_return;
    const int generation = _generation;
    const auto library = container->read(musicLibraryProvider);
    const auto matcher = container->read(libraryMatcherProvider);
    MusicLibraryAccess access = MusicLibraryAccess::unsupported;
    try {
        auto reading = library->status();
        access = co_await std::move(reading);
        if (ask && access == MusicLibraryAccess::notDetermined) {
            auto asking = library->requestAccess();
            access = co_await std::move(asking);
            matcher->invalidate();
            // Other screens read the new state.
            if (container)
                container->invalidate(musicLibraryAccessProvider.name);
        }
    } catch (const std::exception &failure) {
        // _access and the flags are not touched, so the view keeps showing the state it had
        // before.
        logCaught(lcListening, QStringLiteral("Reading the music library's access state"), failure);
        co_return;
    }
    // self has to be tested first, because _generation is a member of the possibly destroyed
    // model. If the search began at generation 0 and apply has since made it 1, the access state
    // read here is dropped and the newer search reports its own.
    if (!self || generation != _generation)
        co_return;
    _access = access;
    _searchingLibrary = access == MusicLibraryAccess::authorized;
    emit changed();
    if (!_searchingLibrary)
        co_return;

    std::optional<ListenAlbum> album;
    std::optional<QString> error;
    try {
        auto finding = matcher->find(_query);
        album = co_await std::move(finding);
    } catch (const std::exception &failure) {
        // The error becomes a note under the tracklist instead of ending the coroutine: combine
        // still runs, so lines matched to online previews stay playable.
        error = currentL10n().listenLibraryProblem(failureText(failure));
    }
    if (!self || generation != _generation)
        co_return;
    _libraryAlbum = std::move(album);
    _libraryError = std::move(error);
    _searchingLibrary = false;
    combine(_rows.tracks());
}

QCoro::Task<void> PlayableTracklistModel::searchOnline()
{
    QPointer<PlayableTracklistModel> self(this);
    if (_searchingOnline || !providers())
        co_return;
    const int generation = _generation;
    // Set before the first co_await, so a second request during the search returns at once.
    _searchingOnline = true;
    emit changed();
    const auto service = providers()->read(onlinePreviewServiceProvider);
    std::optional<ListenAlbum> album;
    std::optional<QString> error;
    try {
        auto finding = service->find(_query);
        album = co_await std::move(finding);
    } catch (const std::exception &failure) {
        error = currentL10n().listenOnlineSearchFailed(failureText(failure));
    }
    if (!self || generation != _generation)
        co_return;
    _onlineAlbum = std::move(album);
    _onlineError = std::move(error);
    // Also set after a failed search, which withdraws the offer to find previews until apply
    // clears it for another record.
    _onlineSearched = true;
    _searchingOnline = false;
    combine(_rows.tracks());
}

QCoro::Task<void> PlayableTracklistModel::openAlbum()
{
    QPointer<PlayableTracklistModel> self(this);
    if (_openingInLibrary || !_libraryAlbum || !providers())
        co_return;
    _openingInLibrary = true;
    emit changed();
    // The id and the player are copied before waiting: apply may reset _libraryAlbum in the
    // meantime, and the view holding the player may be destroyed.
    const QString albumId = _libraryAlbum->id;
    const auto library = providers()->read(musicLibraryProvider);
    const auto listening = player();
    const AppLocalizations &l10n = currentL10n();
    std::optional<QString> failure;
    try {
        // The stop is awaited before the album is opened; if it throws, the album is not opened
        // and the failure is reported.
        auto stopping = listening->stop();
        co_await std::move(stopping);
        auto opening = library->open(albumId);
        co_await std::move(opening);
    } catch (const PlatformException &error) {
        failure = error.message().isEmpty() ? l10n.listenMusicAppOpenFailed() : error.message();
    } catch (const std::exception &error) {
        failure = l10n.listenMusicAppOpenFailedError(failureText(error));
    }
    // The generation is not compared here: even if the record has changed, _openingInLibrary must
    // be cleared, or openAlbum would refuse later calls.
    if (!self)
        co_return;
    if (failure)
        emit message(*failure, true);
    _openingInLibrary = false;
    emit changed();
}

void PlayableTracklistModel::toggle(int line)
{
    // Lines without a matched track are ignored, and so is a call before the start, when player()
    // is still null.
    const auto match = sources().byIndex.constFind(line);
    if (player() && match != sources().byIndex.constEnd())
        player()->toggle(match->album, match->track);
}

void PlayableTracklistModel::openInLibrary()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    openAlbum();
}

void PlayableTracklistModel::searchLibrary()
{
    if (begun())
        searchLibraryWith(true);
}

void PlayableTracklistModel::findPreviews()
{
    if (begun())
        searchOnline();
}

QString PlayableTracklistModel::header() const
{
    return currentL10n().listenTracklistHeader(_rows.tracks().size());
}

QString PlayableTracklistModel::sourceText() const
{
    QStringList lines;
    // The searching line takes the place of the summary, while notes are added in either case.
    // Without matches the summary appears only after an online search.
    if (_searchingLibrary)
        lines.append(currentL10n().listenSearchingLibrary());
    else if (!sources().byIndex.isEmpty() || _onlineSearched)
        lines.append(sources().summary());
    if (sources().notes)
        lines.append(*sources().notes);
    return lines.join(u'\n');
}

bool PlayableTracklistModel::searchLibraryOffered() const
{
    // An access state not yet read is an empty optional, which equals no enum value, so nothing is
    // offered.
    return _access == MusicLibraryAccess::notDetermined;
}

bool PlayableTracklistModel::findPreviewsOffered() const
{
    // With 10 lines and 7 matched in the library, previews are offered for the other 3; with all
    // 10 matched they are not.
    return !_onlineSearched && sources().byIndex.size() < _rows.tracks().size() && !_searchingLibrary;
}

QString PlayableTracklistModel::appleMusicUrl() const
{
    return _onlineAlbum ? _onlineAlbum->collectionViewUrl.value_or(QString()) : QString();
}

bool PlayableTracklistModel::previewsMatched() const
{
    return std::any_of(sources().byIndex.cbegin(), sources().byIndex.cend(),
                       [](const TrackMatch &match) { return match.album.source == ListenSource::appleMusic; });
}

} // namespace quorvale
