#pragma once

#include "domain/enumerations.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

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

// One entry of the collection list: an edition with at least one live copy.
struct CollectionItem {
    QString editionId{};
    QString releaseId{};
    QString title{};
    QString artistDisplay{};
    MediaType mediaType = MediaType::vinyl;
    ReleaseFormat format = ReleaseFormat::lp;
    int copyCount = 0;
    std::optional<int> year{};
    std::optional<int> originalYear{};
    std::optional<QString> label{};
    std::optional<QString> catalogNumber{};
    std::optional<QString> coverHash{};
    // Place label of one located copy ("Shelf · Compartment B").
    std::optional<QString> location{};
    // Live editions of the same release that have a live copy.
    int releaseEditions = 1;

    bool operator==(const CollectionItem &) const = default;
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
