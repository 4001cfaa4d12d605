/*
 * Dispatches channel calls by name to handler methods and sends playback events back over the same
 * channel. Calls that read the folder go through `onQueue`: the library work runs on the single
 * worker, and its result is posted back to the plugin's thread, where the reply is given. Playback
 * and preview calls act directly on `_albums` and `_previews`. Each reply object is passed along
 * by shared pointer until one branch answers it. Events leave through `sendToLibrary`, which posts
 * them to the event loop first.
 */
#include "quor_music_library/host/quor_music_library_plugin.h"

#include "app/platform/url_opener.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "quor_music_library/host/album_playback.h"
#include "quor_music_library/host/audio_player.h"
#include "quor_music_library/host/music_app_control.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace quorvale::host {
namespace {

const QString kArgs = QStringLiteral("args");
const QString kNotFound = QStringLiteral("notFound");

// A text argument; absent when the key is missing or holds anything else.
std::optional<QString> textArgument(const QVariantMap &arguments, const QString &key)
{
    const QVariant value = arguments.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Parameters are taken by value because the coroutine can outlive its caller: references would
// dangle after the first suspension.
QCoro::Task<void> notifyLibrary(HostChannel channel, QString method, QVariantMap arguments)
{
    // The returned task is not awaited by `sendToLibrary`, so an exception has to end here.
    try {
        co_await channel.invokeLibrary(std::move(method), std::move(arguments));
    } catch (const std::exception &) {
        // Nobody listens: the event is lost, as the library expects.
    }
}

QCoro::Task<void> showFolder(std::shared_ptr<UrlOpener> opener, QUrl folder, std::shared_ptr<MethodReply> reply)
{
    bool opened = false;
    try {
        opened = co_await opener->open(std::move(folder));
    } catch (const std::exception &error) {
        logCaught(lcListening, QStringLiteral("Showing the music folder"), error);
    }
    // A refusal by the opener and an exception both leave `opened` false and give the same error.
    // Answering after the try block keeps the reply to one call.
    if (opened)
        reply->success(true);
    else
        reply->error(QStringLiteral("musicApp"), MusicAppControl::kFailed);
}

} // namespace

// Both players are children of the plugin and are deleted with it. The callback given to
// AlbumPlayback captures `this`, so it must not be used beyond the plugin's life.
QuorMusicLibraryPlugin::QuorMusicLibraryPlugin(Options options, QObject *parent)
    : QObject(parent), _channel(kChannel),
      _library(std::make_shared<MusicFolderLibrary>(std::move(options.musicFolder))),
      _urlOpener(options.urlOpener ? std::move(options.urlOpener) : std::make_shared<DesktopUrlOpener>()),
      _previews(new AudioPlayer(this)),
      _albums(new AlbumPlayback([this](std::optional<QString> trackId, bool playing) {
          sendPlayback(std::move(trackId), playing);
      }, std::move(options.bus), this))
{
    // One worker: reads of the folder never overlap and answer in the order asked.
    _queue.setMaxThreadCount(1);
    connect(_previews, &AudioPlayer::ended, this,
            [this]() { sendToLibrary(QStringLiteral("previewCompleted"), {}); });
}

QuorMusicLibraryPlugin::~QuorMusicLibraryPlugin()
{
    // Running and queued work holds a raw pointer to this plugin, so it has to finish before the
    // members go.
    _queue.waitForDone();
}

void QuorMusicLibraryPlugin::registerWith(PluginRegistrar &registrar)
{
    // The registrar's owner becomes the parent and deletes the plugin. The handler keeps a raw
    // pointer, so it must not be called after that.
    auto *plugin = new QuorMusicLibraryPlugin(Options(), registrar.owner());
    registrar.channel(kChannel).setMethodCallHandler(
        [plugin](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
            plugin->handle(call, std::move(reply));
        });
}

void QuorMusicLibraryPlugin::handle(const MethodCall &call, std::shared_ptr<MethodReply> reply)
{
    using Method = void (QuorMusicLibraryPlugin::*)(const QVariantMap &, Reply);
    // Built once, on the first call. A new channel method needs an entry here, and its handler
    // must have this same signature.
    static const QHash<QString, Method> methods{
        {QStringLiteral("status"), &QuorMusicLibraryPlugin::status},
        {QStringLiteral("requestAccess"), &QuorMusicLibraryPlugin::requestAccess},
        {QStringLiteral("albums"), &QuorMusicLibraryPlugin::albums},
        {QStringLiteral("tracks"), &QuorMusicLibraryPlugin::tracks},
        {QStringLiteral("play"), &QuorMusicLibraryPlugin::play},
        {QStringLiteral("open"), &QuorMusicLibraryPlugin::open},
        {QStringLiteral("stop"), &QuorMusicLibraryPlugin::stop},
        {QStringLiteral("pause"), &QuorMusicLibraryPlugin::pause},
        {QStringLiteral("addToLibrary"), &QuorMusicLibraryPlugin::addToLibrary},
        {QStringLiteral("previewPlay"), &QuorMusicLibraryPlugin::previewPlay},
        {QStringLiteral("previewPause"), &QuorMusicLibraryPlugin::previewPause},
        {QStringLiteral("previewStop"), &QuorMusicLibraryPlugin::previewStop},
    };
    // An unknown name yields a null member pointer, which is answered as not implemented.
    const Method method = methods.value(call.method);
    if (!method) {
        reply->notImplemented();
        return;
    }
    (this->*method)(call.arguments, std::move(reply));
}

// `work` runs off the main thread and should touch only the library it is given and its own
// copies. `then` may use the plugin's members. Both are copied into the posted functions, so what
// they capture must be copyable.
template<typename Work, typename Then>
void QuorMusicLibraryPlugin::onQueue(Work work, Then then)
{
    QuorMusicLibraryPlugin *plugin = this;
    auto library = _library;
    _queue.start([plugin, library, work, then]() {
        auto result = work(*library);
        // Dropped with the plugin: its destructor waits for this worker, so the plugin is alive here.
        QMetaObject::invokeMethod(plugin, [then, result]() { then(result); }, Qt::QueuedConnection);
    });
}

template<typename Work>
void QuorMusicLibraryPlugin::answerFromQueue(Reply reply, Work work)
{
    // `work` has to return a QVariant or something that converts to one, which is why the callers
    // wrap their lists.
    onQueue(work, [reply](const QVariant &result) { reply->success(result); });
}

void QuorMusicLibraryPlugin::status(const QVariantMap &, Reply reply)
{
    // Answered at once instead of behind a running folder read, which is possible because
    // `accessState` uses only atomic flags and the stored settings.
    reply->success(_library->accessState());
}

void QuorMusicLibraryPlugin::requestAccess(const QVariantMap &, Reply reply)
{
    answerFromQueue(std::move(reply), [](MusicFolderLibrary &library) {
        // The returned flag is not needed: after `open` the state is either "authorized" or
        // "denied", no longer "notDetermined".
        library.open();
        return QVariant(library.accessState());
    });
}

void QuorMusicLibraryPlugin::albums(const QVariantMap &, Reply reply)
{
    answerFromQueue(std::move(reply), [](MusicFolderLibrary &library) { return QVariant(library.albums()); });
}

void QuorMusicLibraryPlugin::tracks(const QVariantMap &arguments, Reply reply)
{
    const std::optional<QString> albumId = textArgument(arguments, QStringLiteral("albumId"));
    // Arguments are checked before anything is queued, so a malformed call is answered without
    // waiting for the worker.
    if (!albumId) {
        reply->error(kArgs, QStringLiteral("albumId fehlt"));
        return;
    }
    answerFromQueue(std::move(reply),
                    [id = *albumId](MusicFolderLibrary &library) { return QVariant(library.tracks(id)); });
}

void QuorMusicLibraryPlugin::play(const QVariantMap &arguments, Reply reply)
{
    const std::optional<QString> albumId = textArgument(arguments, QStringLiteral("albumId"));
    const std::optional<QString> trackId = textArgument(arguments, QStringLiteral("trackId"));
    if (!albumId || !trackId) {
        reply->error(kArgs, QStringLiteral("albumId/trackId fehlt"));
        return;
    }
    // Carries the whole album along with the position of the wanted song, because playback is
    // given both. An index of -1 means the song is not in the album.
    struct Found {
        QList<Song> album;
        qsizetype index = -1;
    };
    onQueue(
        [albumId = *albumId, trackId = *trackId](MusicFolderLibrary &library) {
            Found found{library.albumSongs(albumId), -1};
            // The condition on `index` ends the loop at the first match: if the third song fits,
            // `index` becomes 2 and the search stops.
            for (qsizetype i = 0; i < found.album.size() && found.index < 0; ++i)
                if (found.album[i].trackId() == trackId)
                    found.index = i;
            return found;
        },
        [this, reply](const Found &found) {
            // An unknown album gives an empty list and so ends here too, with the same answer as
            // an unknown track.
            if (found.index < 0) {
                reply->error(kNotFound, QStringLiteral("Titel nicht in der Mediathek"));
                return;
            }
            // The reply is handed over with the songs and is not answered in this method.
            _albums->play(found.album, found.index, reply);
        });
}

// The album is shown as its folder in the file manager: a desktop player has no common way to
// reveal a track in its own window.
void QuorMusicLibraryPlugin::open(const QVariantMap &arguments, Reply reply)
{
    const std::optional<QString> albumId = textArgument(arguments, QStringLiteral("albumId"));
    if (!albumId) {
        reply->error(kArgs, QStringLiteral("albumId fehlt"));
        return;
    }
    onQueue([id = *albumId](MusicFolderLibrary &library) { return library.albumSongs(id); },
            [this, reply](const QList<Song> &songs) {
                // This check also protects `constFirst` below, which must not be called on an
                // empty list.
                if (songs.isEmpty()) {
                    reply->error(kNotFound, QStringLiteral("Album nicht in der Mediathek"));
                    return;
                }
                if (_albums->inAppPlayerExists())
                    _albums->stop();
                // The folder is that of the first song in disc and track order. An album split
                // into "CD1" and "CD2" therefore shows "CD1": "/music/X/CD1/01.flac" gives
                // "/music/X/CD1". `showFolder` gives the answer once the opener has finished.
                showFolder(_urlOpener, QUrl::fromLocalFile(QFileInfo(songs.constFirst().path).absolutePath()),
                           reply);
            });
}

void QuorMusicLibraryPlugin::stop(const QVariantMap &, Reply reply)
{
    _albums->stop();
    reply->success();
}

void QuorMusicLibraryPlugin::pause(const QVariantMap &, Reply reply)
{
    _albums->pause();
    reply->success();
}

void QuorMusicLibraryPlugin::addToLibrary(const QVariantMap &, Reply reply)
{
    // Every call is refused: songs enter the library only by lying in the music folder.
    reply->error(QStringLiteral("unsupported"), QString());
}

// Previews are fetched from the web; an address of any other kind (a local file, say) is refused
// like a missing one.
void QuorMusicLibraryPlugin::previewPlay(const QVariantMap &arguments, Reply reply)
{
    const std::optional<QString> text = textArgument(arguments, QStringLiteral("url"));
    // Strict parsing leaves the address invalid when it holds characters that are not allowed,
    // instead of repairing it. A missing text gives an empty QUrl, which is invalid too, so one
    // check covers both.
    const QUrl url = text ? QUrl(*text, QUrl::StrictMode) : QUrl();
    const QString scheme = url.scheme().toLower();
    // The host is checked separately because an address can be well formed without one:
    // "https:song.mp3" has only a scheme and a path and is refused.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        reply->error(kArgs, QStringLiteral("url fehlt"));
        return;
    }
    _previews->play(url);
    // Success says only that the player was given the address, not that the preview could be
    // loaded.
    reply->success();
}

void QuorMusicLibraryPlugin::previewPause(const QVariantMap &, Reply reply)
{
    _previews->pause();
    reply->success();
}

void QuorMusicLibraryPlugin::previewStop(const QVariantMap &, Reply reply)
{
    _previews->stop();
    reply->success();
}

// Posted even on the main thread, so an event raised while a call is answered follows that answer.
void QuorMusicLibraryPlugin::sendPlayback(std::optional<QString> trackId, bool playing)
{
    // The key is sent even without a track, holding an invalid QVariant, so the receiver finds
    // both entries in each event.
    sendToLibrary(QStringLiteral("playback"),
                  {{QStringLiteral("trackId"), trackId ? QVariant(*trackId) : QVariant()},
                   {QStringLiteral("playing"), playing}});
}

void QuorMusicLibraryPlugin::sendToLibrary(const QString &method, QVariantMap arguments)
{
    // Queued calls keep their order, so events arrive at the channel in the order they were
    // raised. Those still waiting when the plugin is destroyed are dropped. The channel is copied
    // because the send may still be under way after that.
    QMetaObject::invokeMethod(
        this, [channel = _channel, method, arguments]() { notifyLibrary(channel, method, arguments); },
        Qt::QueuedConnection);
}

} // namespace quorvale::host
