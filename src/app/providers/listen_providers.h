#pragma once

#include "app/providers/async_provider.h"
#include "services/listen/listen_models.h"

#include <optional>

namespace quorvale {

class LibraryMatcher;
class ListenPlayer;
class MusicLibrary;
class MusicLibraryRefresh;
class OnlinePreviewService;
class PreviewAudio;
enum class MusicLibraryAccess;

// Kept for the application's life once built.
extern const Provider<MusicLibrary> musicLibraryProvider;
extern const Provider<PreviewAudio> previewAudioProvider;
// Read once; screens invalidate it after asking for access.
extern const AsyncProvider<MusicLibraryAccess> musicLibraryAccessProvider;
extern const Provider<MusicLibraryRefresh> musicLibraryRefreshProvider;
// Drops its album list whenever the application returns to the foreground.
extern const Provider<LibraryMatcher> libraryMatcherProvider;
extern const Provider<ListenPlayer> listenPlayerProvider;

// The library's album for a query when access is granted, else none. The container keeps an entry
// until it is invalidated: a screen that closes invalidates the entries it read, so that the next
// opening searches again.
extern const AsyncProviderFamily<ListenQuery, std::optional<ListenAlbum>> libraryListenProvider;

// The preview service of the shared HTTP client, the user agent and the store country; a change of
// any of them replaces it (and its cache).
extern const Provider<OnlinePreviewService> onlinePreviewServiceProvider;
// The preview service's album for a query; entries are dropped like the library's.
extern const AsyncProviderFamily<ListenQuery, std::optional<ListenAlbum>> onlineListenProvider;

} // namespace quorvale
