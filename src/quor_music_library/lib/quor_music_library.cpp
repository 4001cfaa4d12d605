/*
 * Sends each library operation over one shared method channel and turns the answer into typed
 * values with the record readers. In the other direction, a single handler turns the host's calls
 * into signals on the process-wide emitter. Only the access queries absorb a missing plugin;
 * elsewhere that exception reaches the caller. The handler is put in place by `events()` and
 * `previewPlay()`, not by the other operations.
 */
#include "quor_music_library/lib/quor_music_library.h"

#include "channel/method_channel.h"
#include "channel/plugin_registry.h"

namespace quorvale {
namespace {

// Built on the first call and shared from then on, so outgoing calls and the handler use the same
// channel object.
const MethodChannel &channel()
{
    static const MethodChannel instance(QuorMusicLibrary::kChannel);
    return instance;
}

// Arguments are built before the call: a braced temporary inside a co_await expression is destroyed
// twice by GCC 12.
QCoro::Task<QVariant> call(QString method, QVariantMap arguments)
{
    return channel().invoke(std::move(method), std::move(arguments));
}

QCoro::Task<QVariant> call(QString method)
{
    return channel().invoke(std::move(method));
}

// The await has to stay inside the try: returning the task of `call` directly would let
// MissingPluginException surface in the caller instead. Other exceptions pass through.
QCoro::Task<MusicLibraryAccess> accessCall(QString method)
{
    try {
        const QVariant answer = co_await call(std::move(method));
        co_return music_library_records::parseAccess(answer);
    } catch (const MissingPluginException &) {
        co_return MusicLibraryAccess::unsupported;
    }
}

void handleHostCall(const MethodCall &call, std::shared_ptr<MethodReply> reply)
{
    QuorMusicLibrary &events = QuorMusicLibrary::events();
    if (call.method == QLatin1String("playback")) {
        const QVariant trackId = call.arguments.value(QStringLiteral("trackId"));
        std::optional<QString> track;
        // A missing or non-string id leaves the track unset, while an empty string still counts as
        // a named track.
        if (trackId.typeId() == QMetaType::QString)
            track = trackId.toString();
        emit events.playback(call.arguments.value(QStringLiteral("playing")).toBool(), track);
    } else if (call.method == QLatin1String("previewCompleted")) {
        emit events.previewCompleted();
    }
    // Sent for every method, also one that matched neither name and emitted nothing. Directly
    // connected slots have already run by now.
    reply->success();
}

} // namespace

QCoro::Task<MusicLibraryAccess> QuorMusicLibrary::status()
{
    return accessCall(QStringLiteral("status"));
}

QCoro::Task<MusicLibraryAccess> QuorMusicLibrary::requestAccess()
{
    return accessCall(QStringLiteral("requestAccess"));
}

QCoro::Task<QList<LibraryAlbum>> QuorMusicLibrary::albums()
{
    co_return music_library_records::albumsFrom(co_await call(QStringLiteral("albums")));
}

QCoro::Task<QList<LibraryTrack>> QuorMusicLibrary::tracks(QString albumId)
{
    QVariantMap arguments{{QStringLiteral("albumId"), albumId}};
    const QVariant answer = co_await call(QStringLiteral("tracks"), std::move(arguments));
    co_return music_library_records::tracksFrom(answer);
}

QCoro::Task<LibraryPlayback> QuorMusicLibrary::play(QString albumId, QString trackId)
{
    QVariantMap arguments{{QStringLiteral("albumId"), albumId}, {QStringLiteral("trackId"), trackId}};
    const QVariant answer = co_await call(QStringLiteral("play"), std::move(arguments));
    // Only the exact text "musicApp" selects the external player; null, other types and other
    // texts all mean playback in the application.
    co_return answer.typeId() == QMetaType::QString && answer.toString() == QLatin1String("musicApp")
        ? LibraryPlayback::musicApp
        : LibraryPlayback::inApp;
}

QCoro::Task<void> QuorMusicLibrary::open(QString albumId)
{
    QVariantMap arguments{{QStringLiteral("albumId"), albumId}};
    // The answer is discarded, but awaiting it delays completion until the host has answered and
    // lets its errors reach the caller.
    co_await call(QStringLiteral("open"), std::move(arguments));
}

QCoro::Task<void> QuorMusicLibrary::stop()
{
    co_await call(QStringLiteral("stop"));
}

QCoro::Task<void> QuorMusicLibrary::previewPlay(QString url)
{
    // Must come before the call, so that a `previewCompleted` sent while the host is still
    // starting the preview finds a handler.
    ensureHandler();
    QVariantMap arguments{{QStringLiteral("url"), url}};
    co_await call(QStringLiteral("previewPlay"), std::move(arguments));
}

QCoro::Task<void> QuorMusicLibrary::previewStop()
{
    co_await call(QStringLiteral("previewStop"));
}

QuorMusicLibrary &QuorMusicLibrary::events()
{
    static QuorMusicLibrary *instance = new QuorMusicLibrary; // lives as long as the process
    // Runs on every call, not just when the emitter is created, so a handler removed from the
    // registry is restored here.
    ensureHandler();
    return *instance;
}

void QuorMusicLibrary::ensureHandler()
{
    // The registry is the record of whether the handler is in place: a registry cleared between
    // test cases gets it again on the next use.
    if (!PluginRegistry::instance().hasHandler(PluginRegistry::Side::Library, kChannel))
        channel().setMethodCallHandler(handleHostCall);
}

} // namespace quorvale
