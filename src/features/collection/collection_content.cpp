#include "features/collection/collection_content.h"

#include "core/normalize.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <numeric>

namespace quorvale {

const QString &ArtistKeys::keyOf(const QString &artistLine)
{
    auto found = _keys.constFind(artistLine);
    if (found == _keys.cend())
        found = _keys.insert(artistLine, normalizeName(artistLine));
    return *found;
}

QList<ArtistGroup> groupByArtist(const QList<CollectionItem> &items, ArtistKeys &keys)
{
    QList<ArtistGroup> groups;
    QHash<QString, qsizetype> byKey;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString &key = keys.keyOf(items.at(i).artistDisplay);
        const auto found = byKey.constFind(key);
        if (found != byKey.cend()) {
            ++groups[*found].count;
            continue;
        }
        byKey.insert(key, groups.size());
        groups.append({key, i, 1});
    }
    std::sort(groups.begin(), groups.end(), [](const ArtistGroup &a, const ArtistGroup &b) { return a.key < b.key; });
    return groups;
}

QList<CollectionItem> firstOfEachRelease(const QList<CollectionItem> &items)
{
    // Reserved up front: growing a list of entries one append at a time copies them over and
    // over (they are not relocatable), which took most of the overview's time.
    QList<CollectionItem> firsts;
    firsts.reserve(items.size());
    QSet<QString> seen;
    seen.reserve(items.size());
    for (const CollectionItem &item : items) {
        const qsizetype before = seen.size();
        seen.insert(item.releaseId);
        if (seen.size() != before)
            firsts.append(item);
    }
    return firsts;
}

PlacementOrder::PlacementOrder(const QHash<QString, SortPlacement> &placements)
{
    struct Placed {
        const QString *edition;
        const SortPlacement *placement;
    };
    std::vector<Placed> placed;
    placed.reserve(std::size_t(placements.size()));
    for (auto it = placements.cbegin(); it != placements.cend(); ++it)
        placed.push_back({&it.key(), &it.value()});
    const auto compare = [](const Placed &a, const Placed &b) {
        if (a.placement->groupRank != b.placement->groupRank)
            return a.placement->groupRank < b.placement->groupRank ? -1 : 1;
        return a.placement->key.compare(b.placement->key);
    };
    std::sort(placed.begin(), placed.end(), [&](const Placed &a, const Placed &b) { return compare(a, b) < 0; });
    _ranks.reserve(qsizetype(placed.size()));
    _groups.reserve(qsizetype(placed.size()));
    qsizetype rank = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (i > 0 && compare(placed[i - 1], placed[i]) != 0)
            rank = qsizetype(i);
        _ranks.insert(*placed[i].edition, rank);
        _groups.insert(*placed[i].edition, placed[i].placement->group);
    }
}

QList<TileSection> genreSections(QList<CollectionItem> &tiles, const PlacementOrder *order, bool descending,
                                 const std::function<QString(const QString &)> &labelOf, const QString &otherLabel)
{
    // An entry without a placement sorts after every placed one.
    std::vector<qsizetype> ranks(std::size_t(tiles.size()));
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const qsizetype rank = order ? order->rankOf(tiles.at(i).editionId) : -1;
        ranks[std::size_t(i)] = rank < 0 ? std::numeric_limits<qsizetype>::max() : rank;
    }
    std::vector<qsizetype> sorted(std::size_t(tiles.size()));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](qsizetype a, qsizetype b) { return ranks[std::size_t(a)] < ranks[std::size_t(b)]; });
    if (descending)
        std::reverse(sorted.begin(), sorted.end());

    QList<CollectionItem> ordered;
    ordered.reserve(tiles.size());
    QList<TileSection> sections;
    QHash<QString, QString> labels; // by group: each group's label is looked up once
    for (const qsizetype index : sorted) {
        const CollectionItem &item = tiles.at(index);
        QString label = otherLabel;
        if (ranks[std::size_t(index)] != std::numeric_limits<qsizetype>::max() && labelOf) {
            const QString group = order->groupOf(item.editionId);
            auto known = labels.constFind(group);
            if (known == labels.cend())
                known = labels.insert(group, labelOf(group));
            label = *known;
        }
        if (sections.isEmpty() || sections.constLast().label != label)
            sections.append({label, ordered.size(), 0});
        ++sections.last().count;
        ordered.append(item);
    }
    tiles = std::move(ordered);
    return sections;
}

} // namespace quorvale
