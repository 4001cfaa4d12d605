#pragma once

#include "data/repositories/collection_query.h"
#include "services/sorting/sort_placement.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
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

// The first entry of each release, in result order.
QList<CollectionItem> firstOfEachRelease(const QList<CollectionItem> &items);

// firstOfEachRelease of the latest result, kept while the result is the very same list: the
// albums overview then hands on the same first entries, which compare equal at once.
class FirstsOfReleases {
public:
    const QList<CollectionItem> &of(const QList<CollectionItem> &items)
    {
        if (!_from || !_from->isSharedWith(items)) {
            _firsts = firstOfEachRelease(items);
            _from = items;
        }
        return _firsts;
    }

private:
    std::optional<QList<CollectionItem>> _from;
    QList<CollectionItem> _firsts;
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
// wherever the label differs from the one before. `tiles` is reordered in place.
QList<TileSection> genreSections(QList<CollectionItem> &tiles, const PlacementOrder *order, bool descending,
                                 const std::function<QString(const QString &group)> &labelOf,
                                 const QString &otherLabel);

} // namespace quorvale
