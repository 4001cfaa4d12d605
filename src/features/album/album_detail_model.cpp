/*
 * Follows one edition's detail, sorting placement and shelves, and turns them into the values the
 * album page binds to. setEditionId() and bind() point the watches at the edition; a stream update
 * then raises a signal, and the getters are read afresh through detail(), giving empty values
 * while there is none. Actions leave the shown values alone: they go through a repository or
 * service, and the page changes when the stream delivers what was stored. The images and market
 * sections listen to the same detailChanged and read the same detail().
 */
#include "features/album/album_detail_model.h"

#include "core/failure_log.h"
#include "core/log_categories.h"

#include "app/platform/capture_service.h"
#include "app/platform/url_opener.h"
#include "app/providers/app_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "data/repositories/sorting_repository.h"
#include "domain/sorting/sorting_engine.h"
#include "features/album/album_texts.h"
#include "services/catalog/catalog_service.h"
#include "services/images/image_error_text.h"

namespace quorvale {

// Chains the signals so that one emission reaches what depends on it: changed raises
// detailChanged, which raises sortingChanged, rebuilds the track list and wakes the images and
// market sections. bind() relies on this chain, as it ends by emitting changed alone.
AlbumDetailModel::AlbumDetailModel(QObject *parent) : AppBoundModel(parent)
{
    // Every text of the page is in the interface language.
    connect(this, &AppBoundModel::changed, this, &AlbumDetailModel::detailChanged);
    connect(this, &AppBoundModel::changed, this, &AlbumDetailModel::shelvesChanged);
    connect(this, &AlbumDetailModel::detailChanged, this, &AlbumDetailModel::sortingChanged);
    connect(this, &AlbumDetailModel::detailChanged, this, &AlbumDetailModel::showTracks);
}

// An equal id returns early, so assigning the same edition again neither rebinds the watches nor
// signals.
void AlbumDetailModel::setEditionId(const QString &id)
{
    if (id == _editionId)
        return;
    _editionId = id;
    // Cleared before bind(), whose closing changed() reaches the market section's quietCheck() by
    // way of detailChanged. Cleared afterwards, a detail that is already there would find the
    // previous edition's flag and go unchecked.
    _market._checked = false;
    bind();
    emit editionIdChanged();
}

// Keeps a single connection per stream. The old one is dropped before the watch's present stream
// is connected, so a replaced stream stops raising the signal and a repeated call does not make it
// fire twice.
template<typename T>
void AlbumDetailModel::followStream(ProviderWatch<T> &watch, QMetaObject::Connection &connection,
                                    void (AlbumDetailModel::*signal)())
{
    disconnect(connection);
    if (const std::shared_ptr<T> stream = watch.value())
        connection = connect(stream.get(), &LiveStreamBase::updated, this, signal);
}

// Drops every watch first, so nothing of the previous edition can still be read, then sets them
// again for the present one. Without a running application, or with an empty id, they stay reset:
// detail() is then null and state() is "loading".
void AlbumDetailModel::bind()
{
    _detail.reset();
    _snapshot.reset();
    _placements.reset();
    _shelves.reset();
    _lastCompartment.reset();
    _error.clear();
    Providers *running = providers();
    const bool bound = running && !_editionId.isEmpty();
    if (bound) {
        _detail.set(running, editionDetailProvider(_editionId), this, [this] {
            followStream(_detail, _detailConnection, &AlbumDetailModel::detailChanged);
            emit detailChanged();
        });
        _snapshot.set(running, sortingSnapshotProvider, this, [] {});
        // The placements are rebuilt after the snapshot they come from: the page follows them, not
        // the snapshot, so it never reads the previous ones.
        _placements.set(running, editionPlacementProvider, this, [this] { emit sortingChanged(); });
        _shelves.set(running, shelvesProvider, this, [this] {
            followStream(_shelves, _shelvesConnection, &AlbumDetailModel::shelvesChanged);
            emit shelvesChanged();
        });
        _lastCompartment.set(running, lastCompartmentProvider, this, [] {});
    }
    // Comes before changed() goes out, so that a card read in response already finds the rates
    // being fetched. Null makes the section let go of its rates.
    _market.bind(bound ? running : nullptr);
    // Attaches to the streams the watches hold at this point; the callbacks above attach again
    // when a watch reports a change.
    followStream(_detail, _detailConnection, &AlbumDetailModel::detailChanged);
    followStream(_shelves, _shelvesConnection, &AlbumDetailModel::shelvesChanged);
    emit changed();
}

// The stream's value has two layers: the outer is empty until something is delivered, the inner
// when the edition does not exist. Either gives null. The pointer reaches into the stream's own
// value, so callers copy what they need before a co_await.
const EditionDetail *AlbumDetailModel::detail() const
{
    const std::shared_ptr<EditionDetailStream> stream = _detail.isSet() ? _detail.value() : nullptr;
    if (!stream || !stream->value() || !stream->value()->has_value())
        return nullptr;
    return &**stream->value();
}

// An error counts only while no value has arrived; once there is one, a later error leaves the
// page "ready" or "missing". A delivered but empty value means "missing".
QString AlbumDetailModel::state() const
{
    const std::shared_ptr<EditionDetailStream> stream = _detail.isSet() ? _detail.value() : nullptr;
    if (!stream)
        return QStringLiteral("loading");
    if (stream->error() && !stream->value())
        return QStringLiteral("error");
    if (!stream->value())
        return QStringLiteral("loading");
    return stream->value()->has_value() ? QStringLiteral("ready") : QStringLiteral("missing");
}

AlbumHeaderContent AlbumDetailModel::header() const
{
    const EditionDetail *d = detail();
    return d ? albumHeaderContent(*d) : AlbumHeaderContent();
}

QVariantList AlbumDetailModel::infoRows() const
{
    const EditionDetail *d = detail();
    return d ? albumRowValues(albumInfoRows(*d)) : QVariantList();
}

// Empty unless the edition has a stored Discogs URL: a release id alone gives no link here.
QString AlbumDetailModel::discogsLink() const
{
    const EditionDetail *d = detail();
    if (!d || !d->edition.discogsUrl)
        return {};
    const std::optional<QUrl> link = discogsPageLink(d->edition.discogsUrl, d->edition.discogsReleaseId);
    return link ? link->toString(QUrl::FullyEncoded) : QString();
}

QString AlbumDetailModel::musicBrainzLink() const
{
    const EditionDetail *d = detail();
    const std::optional<QUrl> link = d ? musicBrainzPageLink(d->edition.mbReleaseId) : std::nullopt;
    return link ? link->toString(QUrl::FullyEncoded) : QString();
}

// Runs on each detailChanged. Without a detail the list stays empty, which clears the tracks of
// the edition shown before.
void AlbumDetailModel::showTracks()
{
    QList<RecordTrack> tracks;
    if (const EditionDetail *d = detail())
        for (const TrackRow &track : d->tracks)
            tracks.append({track.position, track.title, track.artist, track.durationSec});
    _tracks.setTracks(tracks);
}

ListenQueryValue AlbumDetailModel::listenQuery() const
{
    const EditionDetail *d = detail();
    if (!d)
        return {};
    return {d->release.artistDisplay, d->release.title, d->edition.barcode.value_or(QString())};
}

// Empty when the edition has no placement. A compilation filed under an ordinary group gets the
// compilation tag after the group's label; one in the "@compilations" group does not, as the label
// says it already.
QString AlbumDetailModel::sortLine() const
{
    const EditionDetail *d = detail();
    if (!d || !providers())
        return {};
    const std::shared_ptr<const SortingEngine> engine = providers()->read(sortingEngineProvider);
    const std::shared_ptr<const EditionPlacements> placements = providers()->read(editionPlacementProvider);
    const auto it = placements->constFind(d->edition.id);
    if (!engine || it == placements->cend())
        return {};
    QString line = currentL10n().albumShelfSorting(engine->groupLabel(it->group));
    if (it->isCompilation && it->group != QStringLiteral("@compilations"))
        line += QStringLiteral(" · ") + currentL10n().albumCompilationTag();
    return line;
}

// Takes the flag from the edition's placement if it has one and passes the release's own flag
// along with it. toggleCompilation() negates this result, so both must go by the same rule.
bool AlbumDetailModel::compilationChecked() const
{
    const EditionDetail *d = detail();
    if (!d || !providers())
        return false;
    const std::shared_ptr<const EditionPlacements> placements = providers()->read(editionPlacementProvider);
    const auto it = placements->constFind(d->edition.id);
    return effectiveCompilation(it == placements->cend() ? std::nullopt : std::optional<bool>(it->isCompilation),
                                d->release.compilation);
}

// Reading the catalogue service may throw; that counts as not refreshable, since a property getter
// has nobody to report to.
bool AlbumDetailModel::canRefresh() const
{
    const EditionDetail *d = detail();
    if (!d || !providers())
        return false;
    try {
        return providers()->read(catalogServiceProvider)->canRefresh(d->edition.discogsReleaseId, d->edition.mbReleaseId);
    } catch (const std::exception &) {
        return false;
    }
}

bool AlbumDetailModel::cameraAvailable() const
{
    return providers() && *providers()->read(coverCameraAvailableProvider);
}

// Runs one write for the page and its sections. Exceptions end in the log here, because callers
// drop the returned task and would not see them.
QCoro::Task<void> AlbumDetailModel::write(std::function<QCoro::Task<void>(Providers &)> work)
{
    if (!providers())
        co_return;
    // The page shows what was stored; a failed write leaves the last stored state in view.
    try {
        // The work stays in this coroutine's frame until the task ends. That keeps alive the
        // captures of lambdas that are coroutines themselves, such as those of markImage() and
        // deleteImage().
        auto running = work(*providers());
        co_await std::move(running);
    } catch (const std::exception &e) {
        logCaught(lcDatabase, QStringLiteral("A write of the album page"), e);
    }
}

// --- menu ----------------------------------------------------------------------------------------

void AlbumDetailModel::refresh()
{
    // The task is dropped on purpose: a QCoro task starts at once and runs on without its handle.
    runRefresh();
}

QCoro::Task<void> AlbumDetailModel::runRefresh()
{
    const EditionDetail *d = detail();
    if (!providers() || !d)
        co_return;
    // The page may be destroyed while the catalogue answers, so each message after the co_await
    // checks this pointer. The id is copied for the same reason: the detail may be replaced
    // meanwhile.
    QPointer<AlbumDetailModel> self(this);
    const QString editionId = d->edition.id;
    try {
        std::shared_ptr<CatalogService> catalog = providers()->read(catalogServiceProvider);
        auto refreshing = catalog->refreshEdition(editionId);
        const QStringList added = co_await std::move(refreshing);
        if (self)
            emit message(added.isEmpty() ? currentL10n().albumRefreshNothingMissing()
                                         : currentL10n().albumFieldsAdded(added.join(QStringLiteral(", "))),
                         false);
    } catch (const std::exception &e) {
        if (self)
            emit message(currentL10n().albumRefreshFailed(userTextOf(e)), true);
    }
}

// The mark belongs to the release, not to this edition alone. The value to store is worked out
// before the write starts, from what the page shows now.
void AlbumDetailModel::toggleCompilation()
{
    const EditionDetail *d = detail();
    if (!d)
        return;
    const QString releaseId = d->release.id;
    const bool mark = !compilationChecked();
    write([releaseId, mark](Providers &p) { return p.read(sortingRepositoryProvider)->setReleaseCompilation(releaseId, mark); });
}

void AlbumDetailModel::openLink(const QString &link)
{
    if (!providers() || link.isEmpty())
        return;
    // The lambda below captures nothing and takes the opener and the URL as parameters: those are
    // copied into the coroutine's frame, while captures would go with the temporary lambda at the
    // first suspension.
    std::shared_ptr<UrlOpener> opener = providers()->read(urlOpenerProvider);
    // Whether it opened is not reported.
    [](std::shared_ptr<UrlOpener> opener, QUrl url) -> QCoro::Task<void> {
        try {
            co_await opener->open(url);
        } catch (const std::exception &error) {
            logCaught(lcChannel, QStringLiteral("Opening a link"), error);
        }
    }(opener, QUrl(link, QUrl::StrictMode));
}

} // namespace quorvale
