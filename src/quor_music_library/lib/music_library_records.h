#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace quorvale {

// Access to the local music library. `unsupported`: the host has no music-library plugin.
enum class MusicLibraryAccess { authorized, denied, restricted, notDetermined, unsupported };

// Where the host plays a library track: in the application or in the external music player.
enum class LibraryPlayback { inApp, musicApp };

struct LibraryAlbum {
    QString id;
    QString title;
    QString artist;

    bool operator==(const LibraryAlbum &) const = default;
};

struct LibraryTrack {
    QString id;
    QString title;
    std::optional<int> number;
    std::optional<int> disc;
    std::optional<qint64> durationMs;
    bool playable = true;

    bool operator==(const LibraryTrack &) const = default;
};

namespace music_library_records {
// The exact value name; anything else, and null, is `unsupported`.
MusicLibraryAccess parseAccess(const QVariant &answer);
QString accessName(MusicLibraryAccess access);

// Readers of the host's album and track maps. A value of the wrong kind (a "number" that is no
// number, a map that is no map) throws FormatException: the whole answer is unusable then.
LibraryAlbum albumFromMap(const QVariant &map);
LibraryTrack trackFromMap(const QVariant &map);
// List answers read element by element; null is the empty list.
QList<LibraryAlbum> albumsFrom(const QVariant &answer);
QList<LibraryTrack> tracksFrom(const QVariant &answer);
} // namespace music_library_records

} // namespace quorvale
