#pragma once

#include "quor_music_library/lib/music_library_records.h"

#include <QCoroTask>

namespace quorvale {

// The local music library as the listening code uses it.
class MusicLibrary {
public:
    virtual ~MusicLibrary() = default;
    virtual QCoro::Task<MusicLibraryAccess> status() = 0;
    virtual QCoro::Task<MusicLibraryAccess> requestAccess() = 0;
    virtual QCoro::Task<QList<LibraryAlbum>> albums() = 0;
    virtual QCoro::Task<QList<LibraryTrack>> tracks(QString albumId) = 0;
    virtual QCoro::Task<LibraryPlayback> play(QString albumId, QString trackId) = 0;
    virtual QCoro::Task<void> open(QString albumId) = 0;
    virtual QCoro::Task<void> stop() = 0;
};

// The host's music library, reached through the channel.
class PlatformMusicLibrary final : public MusicLibrary {
public:
    QCoro::Task<MusicLibraryAccess> status() override;
    QCoro::Task<MusicLibraryAccess> requestAccess() override;
    QCoro::Task<QList<LibraryAlbum>> albums() override;
    QCoro::Task<QList<LibraryTrack>> tracks(QString albumId) override;
    QCoro::Task<LibraryPlayback> play(QString albumId, QString trackId) override;
    QCoro::Task<void> open(QString albumId) override;
    QCoro::Task<void> stop() override;
};

// Playback of online previews.
class PreviewAudio {
public:
    virtual ~PreviewAudio() = default;
    virtual QCoro::Task<void> play(QString url) = 0;
    virtual QCoro::Task<void> stop() = 0;
};

// The host's preview player, reached through the channel.
class NativePreviewAudio final : public PreviewAudio {
public:
    QCoro::Task<void> play(QString url) override;
    QCoro::Task<void> stop() override;
};

} // namespace quorvale
