/*
 * Wires up the search for an album to listen to, either in the user's music library or through an
 * online preview service. A library lookup waits for the access status and then asks the matcher,
 * while an online lookup goes straight to the preview service. Both families tell their entries
 * apart by the same key text. What a build function watches, rather than merely reads, decides
 * when its value is dropped and built again.
 */
#include "app/providers/listen_providers.h"

#include "app/providers/app_providers.h"

#include "services/listen/library_matcher.h"
#include "services/listen/listen_player.h"
#include "services/listen/music_library.h"
#include "services/listen/music_library_refresh.h"
#include "services/listen/online_preview_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quorvale {
namespace {

// The arguments are taken by value because the coroutine outlives the call that starts it, and
// references could dangle while it is suspended. The shared pointer keeps the matcher alive until
// the search ends.
QCoro::Task<std::optional<ListenAlbum>> findIfAuthorized(QFuture<MusicLibraryAccess> access,
                                                         std::shared_ptr<LibraryMatcher> matcher, ListenQuery query)
{
    const MusicLibraryAccess granted = co_await access;
    if (granted != MusicLibraryAccess::authorized)
        co_return std::nullopt;
    co_return co_await matcher->find(std::move(query));
}

QString queryKey(const ListenQuery &query)
{
    // JSON quoting keeps the field borders clear: artist "A,B" with title "C" gives
    // ["A,B","C",null], which differs from artist "A" with title "B,C". A missing barcode becomes
    // null and so differs from an empty one.
    const QJsonArray fields{query.artist, query.title,
                            query.barcode ? QJsonValue(*query.barcode) : QJsonValue(QJsonValue::Null)};
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

} // namespace

const Provider<MusicLibrary> musicLibraryProvider{
    QStringLiteral("musicLibraryProvider"),
    [](ProviderRef &) -> std::shared_ptr<MusicLibrary> { return std::make_shared<PlatformMusicLibrary>(); }};

const Provider<PreviewAudio> previewAudioProvider{
    QStringLiteral("previewAudioProvider"),
    [](ProviderRef &) -> std::shared_ptr<PreviewAudio> { return std::make_shared<NativePreviewAudio>(); }};

const AsyncProvider<MusicLibraryAccess> musicLibraryAccessProvider{
    QStringLiteral("musicLibraryAccessProvider"),
    [](ProviderRef &ref) { return startAsync(ref.watch(musicLibraryProvider)->status()); }};

const Provider<MusicLibraryRefresh> musicLibraryRefreshProvider{
    QStringLiteral("musicLibraryRefreshProvider"),
    [](ProviderRef &) { return std::make_shared<MusicLibraryRefresh>(); }};

const Provider<LibraryMatcher> libraryMatcherProvider{
    QStringLiteral("libraryMatcherProvider"), [](ProviderRef &ref) {
        auto matcher = std::make_shared<LibraryMatcher>(ref.watch(musicLibraryProvider),
                                                        [] { return QDateTime::currentDateTimeUtc(); });
        auto refresh = ref.read(musicLibraryRefreshProvider);
        // The handler holds the matcher weakly; a strong pointer would keep it alive for as long
        // as the connection exists.
        const std::weak_ptr<LibraryMatcher> weak = matcher;
        const auto connection = QObject::connect(refresh.get(), &MusicLibraryRefresh::changed, refresh.get(), [weak]() {
            if (auto alive = weak.lock())
                alive->invalidate();
        });
        // A rebuild connects anew, so the old handler has to go together with the old matcher.
        ref.onDispose([connection]() { QObject::disconnect(connection); });
        return matcher;
    }};

const Provider<ListenPlayer> listenPlayerProvider{
    QStringLiteral("listenPlayerProvider"), [](ProviderRef &ref) {
        // Read and not watched: a later rebuild of the library or the audio leaves this player in
        // place.
        return std::make_shared<ListenPlayer>(ref.read(musicLibraryProvider), ref.read(previewAudioProvider));
    }};

const AsyncProviderFamily<ListenQuery, std::optional<ListenAlbum>> libraryListenProvider{
    QStringLiteral("libraryListenProvider"),
    [](ProviderRef &ref, const ListenQuery &query) {
        // Watching the access ties each entry to it: invalidating the access status drops the
        // entries, and their next read searches under the new answer.
        const QFuture<MusicLibraryAccess> access = *ref.watch(musicLibraryAccessProvider);
        return startAsync(findIfAuthorized(access, ref.watch(libraryMatcherProvider), query));
    },
    queryKey};

const Provider<OnlinePreviewService> onlinePreviewServiceProvider{
    QStringLiteral("onlinePreviewServiceProvider"), [](ProviderRef &ref) {
        return std::make_shared<OnlinePreviewService>(ref.watch(httpClientProvider), *ref.watch(userAgentProvider),
                                                      *ref.watch(storeCountryProvider));
    }};

const AsyncProviderFamily<ListenQuery, std::optional<ListenAlbum>> onlineListenProvider{
    QStringLiteral("onlineListenProvider"),
    [](ProviderRef &ref, const ListenQuery &query) {
        return startAsync(ref.watch(onlinePreviewServiceProvider)->find(query));
    },
    queryKey};

} // namespace quorvale
