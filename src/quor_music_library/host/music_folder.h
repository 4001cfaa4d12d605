#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <optional>

namespace quorvale::host {

// One song of the music folder as its tags describe it.
struct Song {
    // Stable ids: of the canonical path, and of the album key (album artist, else artist, and title).
    quint64 id = 0;
    quint64 albumId = 0;
    QString path;
    QString title;
    QString album;
    // The album artist when the file names one (possibly empty), else the artist, else empty.
    QString albumArtist;
    int year = 0;
    int number = 0;
    int disc = 0;
    qint64 durationMs = 0;

    QString trackId() const { return QString::number(id); }
    QString albumIdText() const { return QString::number(albumId); }
};

// The tags of one audio file; none when TagLib cannot open it as audio with a length.
std::optional<Song> readSong(const QString &path);

// The user's music folder read with TagLib. Access is opening the folder; once open it stays open
// for the object's life. Everything but `accessState` runs on one worker at a time.
class MusicFolderLibrary {
public:
    using FolderLocator = std::function<QString()>;
    static inline const QString kGrantedKey = QStringLiteral("quor_music_library.granted");

    // The XDG music folder.
    static QString defaultFolder();

    explicit MusicFolderLibrary(FolderLocator folder = defaultFolder);

    // "authorized", "denied" or "notDetermined"; safe from any thread, opens nothing.
    QString accessState() const;
    // Opens the folder when it is not open yet; records the outcome as the stored grant.
    bool open();

    // All songs in path order; read afresh with `reload` or when nothing was read yet. Files
    // whose size and time are unchanged since the last read are not opened again.
    const QList<Song> &songs(bool reload);
    // The album maps: one per album, from its first song, with the number of its songs.
    QVariantList albums();
    // The songs of one album in disc and track order; reads afresh once when none is known.
    QList<Song> albumSongs(const QString &albumId);
    QVariantList tracks(const QString &albumId);

private:
    struct FileState {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        std::optional<Song> song;
    };

    void read();

    FolderLocator _locate;
    std::optional<QString> _folder;
    std::atomic_bool _opened = false;
    std::atomic_bool _openFailed = false;
    std::optional<QList<Song>> _songs;
    QHash<QString, FileState> _files;
};

} // namespace quorvale::host
