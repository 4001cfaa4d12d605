/*
 * Checks how a list of collection entries is grouped by artist, reduced to one tile per release
 * and cut into genre sections. The entries are built in memory with just an edition id, a release
 * id and an artist line, so no database or screen takes part. Results are compared as edition ids,
 * which shows order and selection at once. The genre test supplies its own placements and label
 * function, so its expected order follows from the values written in the test.
 */
#include "features/collection/collection_content.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

CollectionItem entry(const QString &edition, const QString &release, const QString &artist = {})
{
    CollectionItem i;
    i.setEditionId(edition);
    i.setReleaseId(release);
    i.setArtistDisplay(artist);
    return i;
}

// A template, so that any sequence of CollectionItem can be listed, whatever its container type.
template<typename Entries>
QStringList ids(const Entries &items)
{
    QStringList list;
    for (const CollectionItem &i : items)
        list.append(i.editionId());
    return list;
}

} // namespace

TEST(CollectionContentTest, ArtistsGroupByFoldedNameInNameOrderWithAnEmptyNameFirst)
{
    const QList<CollectionItem> items{
        entry("e1", "r1", "Sigur Rós"), entry("e2", "r2", ""),         entry("e3", "r3", "ABBA"),
        entry("e4", "r4", "sigur ros"), entry("e5", "r5", "Sigur Rós"),
    };
    ArtistKeys keys;
    // An expected group holds the folded name, the index of its first entry and the number of
    // entries. "Sigur Rós" and "sigur ros" fold to one key, first seen at index 0 and counted
    // three times.
    const QList<ArtistGroup> groups = groupByArtist(items, keys);
    EXPECT_EQ(groups, (QList<ArtistGroup>{{"", 1, 1}, {"abba", 2, 1}, {"sigur ros", 0, 3}}))
        << "each group names its first entry and counts its entries";
}

TEST(CollectionContentTest, AlbumsOverviewKeepsTheFirstEntryOfEachReleaseInResultOrder)
{
    const QList<CollectionItem> items{entry("e1", "r1"), entry("e2", "r2"), entry("e3", "r1"), entry("e4", "r3"),
                                      entry("e5", "r2")};
    // The releases r1, r2 and r3 first occur at places 0, 1 and 3. The places are indexes, so
    // TileList must get the very list they were computed from.
    EXPECT_EQ(ids(TileList(items, firstPlacesOfEachRelease(items))), (QStringList{"e1", "e2", "e4"}));
}

TEST(CollectionContentTest, GenreSectionsPutUnplacedLastAndDescendingReversesTheWhole)
{
    // e1 and e4 rank alike; e5 stands in the first group again after another group: a new section.
    const QHash<QString, SortPlacement> placements{
        {"e1", {"jazz", 1, false, "b"}}, {"e2", {"rock", 0, false, "a"}}, {"e3", {"jazz", 1, false, "a"}},
        {"e4", {"jazz", 1, false, "b"}}, {"e5", {"rock2", 2, false, "a"}},
    };
    // Placements compare by their number first and by their last text second: e2 has 0, e3
    // precedes e1 and e4 because "a" sorts before "b", and e5 has 2. e6 and e7 have no placement.
    const PlacementOrder order(placements);
    // "rock" and "rock2" are different groups with the same label. Taking the first letter needs a
    // non-empty group name.
    const auto label = [](const QString &group) { return group == "rock2" ? QStringLiteral("Rock") : group.at(0).toUpper() + group.mid(1); };
    struct Case {
        bool descending;
        QStringList order;
        QList<TileSection> sections;
    };
    // A section is a label, the index of its first tile and its tile count. Ties keep the input
    // order when ascending, e1 before e4. Descending mirrors the finished list, so ties turn round
    // as well and "Other" moves to the front.
    const QList<Case> cases{
        {false, {"e2", "e3", "e1", "e4", "e5", "e6", "e7"},
         {{"Rock", 0, 1}, {"Jazz", 1, 3}, {"Rock", 4, 1}, {"Other", 5, 2}}},
        {true, {"e7", "e6", "e5", "e4", "e1", "e3", "e2"},
         {{"Other", 0, 2}, {"Rock", 2, 1}, {"Jazz", 3, 3}, {"Rock", 6, 1}}},
    };
    for (const Case &c : cases) {
        const TileList tiles{entry("e1", "r"), entry("e6", "r"), entry("e2", "r"), entry("e3", "r"),
                             entry("e7", "r"), entry("e4", "r"), entry("e5", "r")};
        const GenreSections made = genreSections(tiles, &order, c.descending, label, QStringLiteral("Other"));
        EXPECT_EQ(ids(made.tiles), c.order) << (c.descending ? "descending" : "ascending");
        EXPECT_EQ(made.sections, c.sections);
    }

    // Without an engine every entry stands under the other heading, in the placements' order.
    const GenreSections unlabelled = genreSections(TileList{entry("e1", "r"), entry("e2", "r")}, &order, false, {}, QStringLiteral("Other"));
    EXPECT_EQ(unlabelled.sections, (QList<TileSection>{{"Other", 0, 2}}));
    // The missing label function affects just the heading: e2 with number 0 still comes before e1
    // with number 1.
    EXPECT_EQ(ids(unlabelled.tiles), (QStringList{"e2", "e1"}));

    // Two groups in a row with one label make one section: sections follow the labels.
    const PlacementOrder twoRocks(QHash<QString, SortPlacement>{{"e1", {"rock", 0, false, "a"}}, {"e2", {"rock2", 1, false, "a"}}});
    // The input has e2 first, but e1 has the lower number. Both are labelled "Rock", so they share
    // the section at 0 with two tiles, and the unplaced e3 follows at 2.
    const GenreSections rocks = genreSections(TileList{entry("e2", "r"), entry("e1", "r"), entry("e3", "r")}, &twoRocks, false,
                                              label, QStringLiteral("Other"));
    EXPECT_EQ(rocks.sections, (QList<TileSection>{{"Rock", 0, 2}, {"Other", 2, 1}}));
    EXPECT_EQ(ids(rocks.tiles), (QStringList{"e1", "e2", "e3"}));
}
