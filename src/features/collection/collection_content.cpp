/*
 * Prepares a result list for display: grouped by artist, reduced to one entry per release, or
 * ordered and cut into genre sections. The results refer to entries by their place in the list, so
 * they hold only for a list of the same shape; compareLists tells whether an older result can be
 * kept. For the sections, PlacementOrder first boils the placements down to integer ranks and
 * group indexes, and genreSections then sorts by those alone.
 */
#include "features/collection/collection_content.h"

#include "core/normalize.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

namespace quorvale {

const QString &ArtistKeys::keyOf(const QString &artistLine)
{
    // The raw line is the cache key, so each spelling is folded once even when several fold to the
    // same name. The returned reference points into the hash and may dangle after a later call
    // inserts another line.
    auto found = _keys.constFind(artistLine);
    if (found == _keys.cend())
        found = _keys.insert(artistLine, normalizeName(artistLine));
    return *found;
}

QList<ArtistGroup> groupByArtist(const QList<CollectionItem> &items, ArtistKeys &keys)
{
    // Groups are collected in order of first appearance, with byKey holding each one's index in
    // the list. For lines folding to b, a, b the list is b (first 0, count 2), a (first 1, count
    // 1), and sorting then puts a in front.
    QList<ArtistGroup> groups;
    QHash<QString, qsizetype> byKey;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString &key = keys.keyOf(items.at(i).artistDisplay());
        const auto found = byKey.constFind(key);
        if (found != byKey.cend()) {
            ++groups[*found].count;
            continue;
        }
        byKey.insert(key, groups.size());
        groups.append({key, i, 1});
    }
    // Sorting makes the indexes in byKey stale, so it has to come after the last lookup. Keys are
    // unique here, so an unstable sort gives one fixed order.
    std::sort(groups.begin(), groups.end(), [](const ArtistGroup &a, const ArtistGroup &b) { return a.key < b.key; });
    return groups;
}

QList<qsizetype> firstPlacesOfEachRelease(const QList<CollectionItem> &items)
{
    QList<qsizetype> firsts;
    firsts.reserve(items.size());
    QSet<QString> seen;
    seen.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A set grows only on a new value, so comparing sizes around the insertion finds a first
        // entry with a single hash operation.
        const qsizetype before = seen.size();
        seen.insert(items.at(i).releaseId());
        if (seen.size() != before)
            firsts.append(i);
    }
    return firsts;
}

ListChange compareLists(const QList<CollectionItem> &before, const QList<CollectionItem> &after)
{
    if (before.size() != after.size())
        return ListChange::Whole;
    ListChange change = ListChange::None;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const CollectionItem &a = before.at(i);
        const CollectionItem &b = after.at(i);
        if (a == b)
            continue;
        // These three fields decide grouping, overviews and sections. A difference in one of them
        // ends the search, while a milder difference must not, since a later place may still call
        // for Whole.
        if (a.editionId() != b.editionId() || a.releaseId() != b.releaseId() || a.artistDisplay() != b.artistDisplay())
            return ListChange::Whole;
        change = ListChange::Entries;
    }
    return change;
}

bool TileList::operator==(const TileList &other) const
{
    // Shared storage proves equality without looking at an entry. Lists that share nothing can
    // still be equal, as can one with places and one without, so those are compared tile by tile
    // below.
    if (_items.isSharedWith(other._items) && _places.has_value() == other._places.has_value()
        && (!_places || _places->isSharedWith(*other._places)))
        return true;
    if (size() != other.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i) {
        if (at(i) != other.at(i))
            return false;
    }
    return true;
}

PlacementOrder::PlacementOrder(const QHash<QString, SortPlacement> &placements)
{
    // Points into the caller's hash, which stays unchanged while the constructor runs, so sorting
    // moves two pointers and copies no key.
    struct Placed {
        const QString *edition;
        const SortPlacement *placement;
    };
    std::vector<Placed> placed;
    placed.reserve(std::size_t(placements.size()));
    for (auto it = placements.cbegin(); it != placements.cend(); ++it)
        placed.push_back({&it.key(), &it.value()});
    // Three-way, because the same order serves the sort and the test for equal neighbours that
    // decides the ranks.
    const auto compare = [](const Placed &a, const Placed &b) {
        if (a.placement->groupRank != b.placement->groupRank)
            return a.placement->groupRank < b.placement->groupRank ? -1 : 1;
        return a.placement->key.compare(b.placement->key);
    };
    std::sort(placed.begin(), placed.end(), [&](const Placed &a, const Placed &b) { return compare(a, b) < 0; });
    _places.reserve(qsizetype(placed.size()));
    QHash<QString, qsizetype> groupIndex;
    qsizetype rank = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // Equal placements take the index of the first among them, so four editions of which the
        // middle two are equal get the ranks 0, 1, 1, 3. The gaps do no harm, as ranks are only
        // compared.
        if (i > 0 && compare(placed[i - 1], placed[i]) != 0)
            rank = qsizetype(i);
        const QString &group = placed[i].placement->group;
        auto index = groupIndex.constFind(group);
        if (index == groupIndex.cend()) {
            index = groupIndex.insert(group, _groups.size());
            _groups.append(group);
        }
        _places.insert(*placed[i].edition, {rank, *index});
    }
}

GenreSections genreSections(const TileList &tiles, const PlacementOrder *order, bool descending,
                            const std::function<QString(const QString &)> &labelOf, const QString &otherLabel)
{
    // Each tile's rank and group, looked up once; an entry without a placement sorts after every
    // placed one and stands under the other label, as does every entry without group labels.
    constexpr qsizetype unplaced = std::numeric_limits<qsizetype>::max();
    constexpr qsizetype other = -1;
    struct Key {
        qsizetype rank;
        qsizetype group;
    };
    // Starting everything as unplaced covers a missing order as well: all ranks are then equal,
    // the list keeps its order, and one section under the other label holds it.
    std::vector<Key> keys(std::size_t(tiles.size()), Key{unplaced, other});
    if (order) {
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            if (const PlacementOrder::Place *place = order->placeOf(tiles.at(i).editionId()))
                keys[std::size_t(i)] = {place->rank, labelOf ? place->group : other};
        }
    }
    std::vector<qsizetype> sorted(std::size_t(tiles.size()));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](qsizetype a, qsizetype b) { return keys[std::size_t(a)].rank < keys[std::size_t(b)].rank; });
    // Reversing the finished order also turns equal entries around and brings the unplaced ones to
    // the front.
    if (descending)
        std::reverse(sorted.begin(), sorted.end());

    // Each group's label is made once; a section starts where the label differs from the one
    // before, so it is compared only where the group does.
    std::vector<std::optional<QString>> labels(order ? std::size_t(order->groups().size()) : 0);
    // Returns a reference into labels, which is sized up front and never grows, so it stays valid
    // while sections are built.
    const auto labelOfGroup = [&](qsizetype group) -> const QString & {
        if (group == other)
            return otherLabel;
        std::optional<QString> &label = labels[std::size_t(group)];
        if (!label)
            label = labelOf(order->groups().at(group));
        return *label;
    };
    // The tiles stay places in the same entries: no entry is copied.
    QList<qsizetype> places;
    places.reserve(tiles.size());
    QList<TileSection> sections;
    qsizetype lastGroup = other;
    for (const qsizetype index : sorted) {
        const qsizetype group = keys[std::size_t(index)].group;
        // Two neighbouring groups with the same label share a section. The test for an empty list
        // is needed because lastGroup starts as other, which the first tile may have too.
        if (sections.isEmpty() || (group != lastGroup && sections.constLast().label != labelOfGroup(group)))
            sections.append({labelOfGroup(group), places.size(), 0});
        lastGroup = group;
        ++sections.last().count;
        // The tile's index is translated to its place in the items, so a list that already shows
        // only some entries can be sectioned as well.
        places.append(tiles.placeOf(index));
    }
    return {TileList(tiles.items(), std::move(places)), std::move(sections)};
}

} // namespace quorvale
