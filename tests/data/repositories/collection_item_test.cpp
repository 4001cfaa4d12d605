/*
 * Checks that a CollectionItem behaves as a value: cover hashes of odd shape come back unaltered,
 * and a copied item can be changed without touching its source, while equality goes by content.
 */
#include "data/repositories/collection_query.h"

#include <gtest/gtest.h>

using namespace quorvale;

TEST(CollectionItemTest, CoverHashesReadBackAsTheyWereGiven)
{
    const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    // Only hex has all 64 lower-case digits; hex.left(63) is one digit short.
    const std::optional<QString> cases[] = {
        std::nullopt,
        hex,
        QStringLiteral("front"),                              // damaged values stay as read
        QString(hex).replace(0, 1, QStringLiteral("A")),      // upper case is another spelling
        hex.left(63),
        QString(),
    };
    for (const std::optional<QString> &given : cases) {
        CollectionItem item;
        item.setCoverHash(given);
        EXPECT_EQ(item.coverHash(), given) << given.value_or(QStringLiteral("(none)")).toStdString();
        // An absent hash and an empty one both turn into empty bytes here, so only the check above
        // tells them apart: an optional holding an empty string is not equal to nullopt.
        EXPECT_EQ(CoverHash::fromUtf8(given.value_or(QString()).toUtf8()).text().value_or(QString()), given.value_or(QString()));
    }
}

TEST(CollectionItemTest, WritingOneCopyLeavesTheOthersAndTheirReleaseAlone)
{
    CollectionItem first;
    first.setEditionId(QStringLiteral("e1"));
    first.setReleaseId(QStringLiteral("r1"));
    first.setTitle(QStringLiteral("Low"));
    // The label is set, though empty. This is what keeps apart unequal to first until apart sets
    // it too.
    first.setLabel(QString());
    CollectionItem second = first;
    EXPECT_EQ(second, first);

    second.setTitle(QStringLiteral("Heroes"));
    second.setCopyCount(2);
    EXPECT_EQ(first.title(), QStringLiteral("Low"));
    EXPECT_EQ(first.copyCount(), 0);
    EXPECT_FALSE(second == first);

    // Equal values held apart compare equal; a missing label differs from an empty one.
    CollectionItem apart;
    apart.setEditionId(QStringLiteral("e1"));
    apart.setReleaseId(QStringLiteral("r1"));
    apart.setTitle(QStringLiteral("Low"));
    EXPECT_FALSE(apart == first);
    apart.setLabel(QString());
    EXPECT_EQ(apart, first);
    EXPECT_EQ(CollectionItem().label(), std::nullopt);
}
