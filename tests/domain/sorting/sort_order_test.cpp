// The engine orders by packed key heads before it reads whole keys; keys that share their first
// characters, or that are prefixes of one another, must still come out in plain key order.
#include "domain/sorting/sorting_engine.h"
#include "sorting_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quorvale;
using test::copyOf;

namespace {

QStringList referenceOrder(const SortingEngine &engine, QList<SortableCopy> copies)
{
    std::sort(copies.begin(), copies.end(), [&engine](const SortableCopy &a, const SortableCopy &b) {
        const SortPlacement &pa = engine.placementOf(a);
        const SortPlacement &pb = engine.placementOf(b);
        if (pa.groupRank != pb.groupRank)
            return pa.groupRank < pb.groupRank;
        if (const int byKey = QString::compare(pa.key, pb.key, Qt::CaseSensitive))
            return byKey < 0;
        if (a.mediaType != b.mediaType)
            return enumIndex(a.mediaType) < enumIndex(b.mediaType);
        return a.copyId < b.copyId;
    });
    return test::idsOf(copies);
}

TEST(SortOrder, KeysSharingTheirHeadsFollowPlainKeyOrder)
{
    const QStringList artists = {"Abcdefgh", "Abcdefghi", "Abcdefg", "Abcdefgh Z", "Ab", "Abc", "A", "Abcd",
                                 "Abcdefgh1", "Abcdefgh 0", "Zz", "Abcdefghijklmnop", "Abcdefghijklmnoq"};
    QList<SortableCopy> copies;
    int id = 0;
    for (const QString &artist : artists) {
        for (const std::optional<int> year : {std::optional<int>(1999), std::optional<int>(), std::optional<int>(7)}) {
            for (const QString &title : {QString("B"), QString("Ba"), QString()}) {
                SortableCopy copy = copyOf(QString::number(id++), artist, year, {id % 3 ? "Rock" : "Jazz"}, title);
                copy.mediaType = id % 4 ? MediaType::vinyl : MediaType::cd;
                copies.append(copy);
            }
        }
    }
    // Copies of one release in both media, and compilations whose keys start with the same head.
    copies.append(copyOf("c1", "Various", 1990, {"Rock"}, "Abcdefgh"));
    copies.append(copyOf("c2", "Various", 1990, {"Rock"}, "Abcdefghi"));
    copies.append(copyOf("c3", "Various", 1990, {"Rock"}, "Abcdefgh"));
    copies.append(copies.first());
    copies.last().copyId = "0b";
    copies.last().mediaType = MediaType::cd;

    const SortingEngine engine(test::config(), copies);
    EXPECT_EQ(test::idsOf(engine.sorted(copies)), referenceOrder(engine, copies));
    for (const SortableCopy &a : copies) {
        for (const SortableCopy &b : copies) {
            const int expected = a.copyId == b.copyId ? 0 : referenceOrder(engine, {a, b}).first() == a.copyId ? -1 : 1;
            ASSERT_EQ(engine.compare(a, b), expected) << a.copyId.toStdString() << " " << b.copyId.toStdString();
        }
    }
}

} // namespace
