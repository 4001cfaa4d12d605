#pragma once

#include "domain/enumerations.h"

#include <QExplicitlySharedDataPointer>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quorvale {

// One list of the collection browser: which part of the collection, in which order, with which
// restrictions. A value: equal queries (lists compared element by element, in order) share one
// stream of results.
struct CollectionQuery {
    CollectionView view = CollectionView::all;
    CollectionSort sort = CollectionSort::artist;
    bool descending = false;
    // Only these editions; an empty list gives no entries, none restricts nothing.
    std::optional<QStringList> ids{};
    std::optional<QString> releaseId{};
    // Only releases whose artist_norm equals this exactly.
    std::optional<QString> artistNorm{};
    // One inner list per chosen genre group: the spellings that count as that genre.
    QList<QStringList> includeGenres{};
    QList<QStringList> excludeGenres{};
    std::optional<int> limit{};

    bool operator==(const CollectionQuery &) const = default;
};

size_t qHash(const CollectionQuery &query, size_t seed = 0);

// A cover's hash as an entry keeps it: the 32 bytes of a hash spelled as the image store names its
// files (64 lower-case hex digits), any other text as it was read.
class CoverHash {
public:
    CoverHash() = default;
    // From the stored text, as UTF-8.
    static CoverHash fromUtf8(QByteArrayView text);
    static CoverHash fromText(const std::optional<QString> &text);

    bool isNull() const { return _kind == Kind::None; }
    std::optional<QString> text() const;

    bool operator==(const CoverHash &) const = default;

private:
    enum class Kind : quint8 { None, Hex, Text };

    std::array<quint8, 32> _bytes{};
    Kind _kind = Kind::None;
    QString _text{}; // only a hash of another spelling
};

// The values an entry of the collection list takes from its release, held once per release and
// shared by the entries of its editions: the texts shown and those the list filters and orders by.
struct CollectionRelease : QSharedData {
    QString id{};
    QString title{};
    QString artistDisplay{};
    std::optional<int> originalYear{};
    QString artistNorm{};
    QString titleNorm{};
    QString genres{}; // the stored JSON arrays
    QString styles{};
};

// One entry of the collection list: an edition with at least one live copy. A handle on values
// held once: the lists and the collection's entries that hold the same entry share them, so a list
// of the whole collection costs little more than its handles. The cover hash is kept as its 32
// bytes and spelled in hex when asked for.
class CollectionItem {
public:
    CollectionItem();

    const QString &editionId() const { return d->editionId; }
    const QString &releaseId() const { return d->release->id; }
    const QString &title() const { return d->release->title; }
    const QString &artistDisplay() const { return d->release->artistDisplay; }
    MediaType mediaType() const { return d->mediaType; }
    ReleaseFormat format() const { return d->format; }
    int copyCount() const { return d->copyCount; }
    std::optional<int> year() const { return d->year; }
    std::optional<int> originalYear() const { return d->release->originalYear; }
    std::optional<QString> label() const { return textOf(d->label, Label); }
    std::optional<QString> catalogNumber() const { return textOf(d->catalogNumber, CatalogNumber); }
    std::optional<QString> coverHash() const { return d->cover.text(); }
    // Place label of one located copy ("Shelf · Compartment B").
    const std::optional<QString> &location() const { return _location; }
    // Live editions of the same release that have a live copy.
    int releaseEditions() const { return _releaseEditions; }

    // The values this entry shares with the other editions of its release.
    const CollectionRelease &release() const { return *d->release; }
    // The label as stored, a missing one as empty text.
    const QString &labelText() const { return d->label; }

    void setEditionId(QString id) { d->editionId = std::move(id); }
    void setRelease(QExplicitlySharedDataPointer<const CollectionRelease> release) { d->release = std::move(release); }
    void setReleaseId(QString id) { ownRelease().id = std::move(id); }
    void setTitle(QString title) { ownRelease().title = std::move(title); }
    void setArtistDisplay(QString artist) { ownRelease().artistDisplay = std::move(artist); }
    void setOriginalYear(std::optional<int> year) { ownRelease().originalYear = year; }
    void setMediaType(MediaType media) { d->mediaType = media; }
    void setFormat(ReleaseFormat format) { d->format = format; }
    void setCopyCount(int count) { d->copyCount = count; }
    void setYear(std::optional<int> year) { d->year = year; }
    void setLabel(std::optional<QString> label) { setText(d->label, Label, std::move(label)); }
    void setCatalogNumber(std::optional<QString> number) { setText(d->catalogNumber, CatalogNumber, std::move(number)); }
    void setCoverHash(const std::optional<QString> &hash) { d->cover = CoverHash::fromText(hash); }
    void setCover(CoverHash cover) { d->cover = std::move(cover); }
    void setLocation(std::optional<QString> location) { _location = std::move(location); }
    void setReleaseEditions(int count) { _releaseEditions = count; }

    // Whether two items hold the same values, whether or not they share them.
    bool operator==(const CollectionItem &other) const;

private:
    enum Present : quint8 { Label = 1, CatalogNumber = 2 };

    struct Data : QSharedData {
        QString editionId{};
        QExplicitlySharedDataPointer<const CollectionRelease> release{};
        QString label{};
        QString catalogNumber{};
        CoverHash cover{};
        std::optional<int> year{};
        int copyCount = 0;
        MediaType mediaType = MediaType::vinyl;
        ReleaseFormat format = ReleaseFormat::lp;
        quint8 present = 0;
    };

    std::optional<QString> textOf(const QString &text, Present which) const
    {
        return (d->present & which) ? std::optional<QString>(text) : std::nullopt;
    }
    void setText(QString &into, Present which, std::optional<QString> text);
    CollectionRelease &ownRelease();

    QSharedDataPointer<Data> d;
    // Made per list (the label depends on the language), so it is not part of the shared values.
    std::optional<QString> _location{};
    int _releaseEditions = 1;
};

// The counters of the dashboard.
struct CollectionStats {
    int vinyl = 0;
    int cd = 0;
    int editions = 0;
    int copies = 0;
    int shelves = 0;
    int unlocated = 0;

    bool operator==(const CollectionStats &) const = default;
};

// One group of the genre filter: genre and style spellings that fold to the same key.
struct GenreGroup {
    QString key{};
    QString label{};
    QStringList spellings{}; // ascending by character code

    bool operator==(const GenreGroup &) const = default;
};

} // namespace quorvale
