#pragma once

#include "channel/plugin_registrar.h"
#include "quor_music_library/host/music_folder.h"

#include <QDBusConnection>
#include <QThreadPool>

#include <memory>
#include <optional>

namespace quorvale {
class UrlOpener;
}

namespace quorvale::host {

class AlbumPlayback;
class AudioPlayer;

// What the plugin works with; tests give their own.
struct MusicLibraryPluginOptions {
    MusicFolderLibrary::FolderLocator musicFolder = MusicFolderLibrary::defaultFolder;
    // Shows an album's folder; the desktop's opener when none is given.
    std::shared_ptr<UrlOpener> urlOpener;
    // Where the desktop's music player is looked for.
    QDBusConnection bus = QDBusConnection::sessionBus();
};

// Serves the channel "quor_music_library": access to and listing of the music folder, album
// playback in the application or the desktop's music player, and online previews. Library reads
// run on one worker in the order of arrival; everything else, and every answer, on the main thread.
// Playback changes and ended previews are sent back to the library on the same channel.
class QuorMusicLibraryPlugin : public QObject {
    Q_OBJECT
public:
    static inline const QString kChannel = QStringLiteral("quor_music_library");

    using Options = MusicLibraryPluginOptions;

    explicit QuorMusicLibraryPlugin(Options options = Options(), QObject *parent = nullptr);
    ~QuorMusicLibraryPlugin() override;

    static void registerWith(PluginRegistrar &registrar);

    void handle(const MethodCall &call, std::shared_ptr<MethodReply> reply);

private:
    using Reply = std::shared_ptr<MethodReply>;

    void status(const QVariantMap &, Reply reply);
    void requestAccess(const QVariantMap &, Reply reply);
    void albums(const QVariantMap &, Reply reply);
    void tracks(const QVariantMap &arguments, Reply reply);
    void play(const QVariantMap &arguments, Reply reply);
    void open(const QVariantMap &arguments, Reply reply);
    void stop(const QVariantMap &, Reply reply);
    void pause(const QVariantMap &, Reply reply);
    void addToLibrary(const QVariantMap &, Reply reply);
    void previewPlay(const QVariantMap &arguments, Reply reply);
    void previewPause(const QVariantMap &, Reply reply);
    void previewStop(const QVariantMap &, Reply reply);

    // Runs `work` with the library on the worker, then `then` with its result on the main thread.
    template<typename Work, typename Then>
    void onQueue(Work work, Then then);
    template<typename Work>
    void answerFromQueue(Reply reply, Work work);

    void sendPlayback(std::optional<QString> trackId, bool playing);
    void sendToLibrary(const QString &method, QVariantMap arguments);

    HostChannel _channel;
    std::shared_ptr<MusicFolderLibrary> _library;
    std::shared_ptr<UrlOpener> _urlOpener;
    QThreadPool _queue;
    AudioPlayer *_previews;
    AlbumPlayback *_albums;
};

} // namespace quorvale::host
