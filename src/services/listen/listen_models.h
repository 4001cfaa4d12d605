#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

// What the user wants to hear. Equal queries share cached results, so equality and hash cover all
// three fields exactly.
struct ListenQuery {
    QString artist;
    QString title;
    // As entered or found; normalised only where it is used.
    std::optional<QString> barcode;

    // "artist – title", or the title alone when the artist is the empty text.
    QString display() const;

    bool operator==(const ListenQuery &) const = default;
};

size_t qHash(const ListenQuery &query, size_t seed = 0) noexcept;

// Where an album was found, in this order.
enum class ListenSource { musicLibrary, appleMusic };

namespace listen_source {
// "musicLibrary", "appleMusic": used in the keys of screen elements.
QString name(ListenSource source);
// The store's brand name for online previews; the localised short name of the music library.
QString label(ListenSource source);
} // namespace listen_source

struct ListenTrack {
    QString id;
    QString title;
    std::optional<int> number;
    std::optional<int> disc;
    std::optional<qint64> durationMs;
    // Online tracks only.
    std::optional<QString> previewUrl;
    bool playable = true;

    bool operator==(const ListenTrack &) const = default;
};

struct ListenAlbum {
    ListenSource source = ListenSource::musicLibrary;
    QString id;
    QString title;
    QString artist;
    QList<ListenTrack> tracks;
    std::optional<QString> collectionViewUrl;
    std::optional<QString> artworkUrl;
    // Found by its barcode: the very release, not just an album of the same name.
    bool exact = false;

    bool operator==(const ListenAlbum &) const = default;
};

struct ListenLink {
    QString label;
    QString uri;

    bool operator==(const ListenLink &) const = default;
};

// One line of the record's tracklist; `number` is its 1-based position over the whole record.
struct WantedTrack {
    QString title;
    int number = 0;
};

} // namespace quorvale
