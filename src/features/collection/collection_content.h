#pragma once

#include "data/repositories/collection_query.h"
#include "domain/sorting/sort_placement.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace quorvale {

// One row of the artists overview: the entries whose artist lines fold to one name.
struct ArtistGroup {
    QString key;     // normalizeName of the artist line
    qsizetype first; // index of the group's first entry in the result
    qsizetype count;

    bool operator==(const ArtistGroup &) const = default;
};

// A run of tiles under one heading of the genre sections.
struct TileSection {
    QString label;
    qsizetype start;
    qsizetype count;

    bool operator==(const TileSection &) const = default;
};

// The folded artist names of the lines met so far: a collection has far fewer artist lines than
// entries, and folding is the costly part of grouping.
class ArtistKeys {
public:
    const QString &keyOf(const QString &artistLine);

private:
    QHash<QString, QString> _keys;
};

// The entries grouped by folded artist name, groups in ascending order of that name.
QList<ArtistGroup> groupByArtist(const QList<CollectionItem> &items, ArtistKeys &keys);

// The places in `items` of the first entry of each release, in result order.
QList<qsizetype> firstPlacesOfEachRelease(const QList<CollectionItem> &items);

// How a new list of entries differs from the one before it.
enum class ListChange {
    None,
    // Only what entries show: each place holds the same edition, release and artist line, so the
    // grouping, overviews and sections made of the list before still hold.
    Entries,
    Whole,
};
ListChange compareLists(const QList<CollectionItem> &before, const QList<CollectionItem> &after);

// Entries shown as tiles: a result list and, unless the tiles are that whole list in its order,
// the places in it of the entries shown. Copies share both, so neither making an overview or
// sections nor handing tiles on copies an entry.
class TileList {
public:
    TileList() = default;
    TileList(QList<CollectionItem> items) : _items(std::move(items)) {} // NOLINT: every list is a tile list
    TileList(std::initializer_list<CollectionItem> items) : _items(items) {}
    TileList(QList<CollectionItem> items, QList<qsizetype> places) : _items(std::move(items)), _places(std::move(places)) {}

    qsizetype size() const { return _places ? _places->size() : _items.size(); }
    bool isEmpty() const { return size() == 0; }
    // The place in items() of the tile.
    qsizetype placeOf(qsizetype tile) const { return _places ? _places->at(tile) : tile; }
    const CollectionItem &at(qsizetype tile) const { return _items.at(placeOf(tile)); }
    const QList<CollectionItem> &items() const { return _items; }
    const std::optional<QList<qsizetype>> &places() const { return _places; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CollectionItem;
        using difference_type = qsizetype;
        using pointer = const CollectionItem *;
        using reference = const CollectionItem &;

        const_iterator() = default;
        const_iterator(const TileList *list, qsizetype at) : _list(list), _at(at) {}
        reference operator*() const { return _list->at(_at); }
        pointer operator->() const { return &_list->at(_at); }
        const_iterator &operator++()
        {
            ++_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++_at;
            return before;
        }
        bool operator==(const const_iterator &other) const { return _at == other._at; }

    private:
        const TileList *_list = nullptr;
        qsizetype _at = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The same entries in the same order.
    bool operator==(const TileList &other) const;

private:
    QList<CollectionItem> _items;
    std::optional<QList<qsizetype>> _places; // none: every entry of _items in order
};

// The first entries of each release of the latest result, kept while the result keeps its shape
// (`ListChange::Entries`): the albums overview then hands on the same places.
class FirstsOfReleases {
public:
    const QList<qsizetype> &of(const QList<CollectionItem> &items, int shape)
    {
        if (shape != _shape) {
            _places = firstPlacesOfEachRelease(items);
            _shape = shape;
        }
        return _places;
    }

private:
    int _shape = -1;
    QList<qsizetype> _places;
};

// Where each placed edition stands in the shelf order, as one number: placements are compared
// once when they change, so each new list is ordered by integers.
class PlacementOrder {
public:
    explicit PlacementOrder(const QHash<QString, SortPlacement> &placements);

    // Where a placed edition stands: the rank of its placement (equal placements share one) and
    // its group as an index into groups().
    struct Place {
        qsizetype rank = 0;
        qsizetype group = 0;
    };

    // The edition's place; none without a placement.
    const Place *placeOf(const QString &editionId) const
    {
        const auto found = _places.constFind(editionId);
        return found == _places.cend() ? nullptr : &*found;
    }
    const QStringList &groups() const { return _groups; }

private:
    QHash<QString, Place> _places;
    QStringList _groups; // each group once
};

// The genre sections of a tile list: placed entries by group rank and sort key, then the unplaced
// ones; equal entries keep their order in the list; descending reverses the whole. A section starts
// wherever the label differs from the one before. The tiles are those of `tiles` in their new order.
struct GenreSections {
    TileList tiles;
    QList<TileSection> sections;
};
GenreSections genreSections(const TileList &tiles, const PlacementOrder *order, bool descending,
                            const std::function<QString(const QString &group)> &labelOf, const QString &otherLabel);

} // namespace quorvale
