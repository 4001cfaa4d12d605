#pragma once

#include "quor_music_library/lib/music_library_records.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace quorvale {

// The library's side of the channel "quor_music_library": access, listing and playback of the local
// music library, online previews, and the two events the host sends back. Operations complete when
// the host has answered; host errors pass through as PlatformException.
class QuorMusicLibrary : public QObject {
    Q_OBJECT
public:
    static inline const QString kChannel = QStringLiteral("quor_music_library");

    // A host without the plugin gives `unsupported`, not an error.
    static QCoro::Task<MusicLibraryAccess> status();
    static QCoro::Task<MusicLibraryAccess> requestAccess();
    static QCoro::Task<QList<LibraryAlbum>> albums();
    static QCoro::Task<QList<LibraryTrack>> tracks(QString albumId);
    static QCoro::Task<LibraryPlayback> play(QString albumId, QString trackId);
    static QCoro::Task<void> open(QString albumId);
    static QCoro::Task<void> stop();
    static QCoro::Task<void> previewPlay(QString url);
    static QCoro::Task<void> previewStop();

    // The process-wide emitter of the host's events. The first use installs the one handler for the
    // host's calls; events sent while nobody is connected are lost.
    static QuorMusicLibrary &events();

signals:
    // The host's album playback: whether it plays, and the track when it names one.
    void playback(bool playing, std::optional<QString> trackId);
    // The current preview ended or failed.
    void previewCompleted();

private:
    QuorMusicLibrary() = default;
    static void ensureHandler();
};

} // namespace quorvale
