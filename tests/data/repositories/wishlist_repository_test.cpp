// Wishes: writes through the recorder, order of the list, matching found releases.
#include "collection_test_support.h"

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Exercises the wishlist through the members that CollectionFixture provides. The first test adds
// wishes at different times, follows the watched list through edits and removals, and checks that
// repeating a write changes nothing. The second stores one wish from release metadata and two by
// hand, then looks them up by barcode, Discogs id, or title and artist.
struct Wishlist : CollectionFixture {};

} // namespace

TEST_F(Wishlist, AddKeepsCurrencyOnlyWithAPriceAndListsByPriorityThenNewest)
{
    WishDetails noPrice;
    // A currency without a price means nothing, so it is expected to be stored as NULL.
    noPrice.currency = QStringLiteral("USD");
    const QString a = await(wishes.add(QStringLiteral("A"), QStringLiteral("Old normal"), std::nullopt, std::nullopt, noPrice));
    // Moves the clock on, so that wishes of equal priority have different creation times to be
    // ordered by.
    wall += 1000;
    WishDetails top;
    top.priority = 2;
    top.maxPrice = 30.0;
    top.currency = QStringLiteral("USD");
    const QString b = await(wishes.add(QStringLiteral("B"), QStringLiteral("Old top"), QStringLiteral("vinyl"), QStringLiteral("any"), top));
    wall += 1000;
    const QString c = await(wishes.add(QStringLiteral("C"), QStringLiteral("New normal"), std::nullopt, std::nullopt));
    EXPECT_EQ(rows(QStringLiteral("SELECT max_price, currency FROM wishlist_items WHERE id IN (?, ?) ORDER BY created_at"), {a, b}),
              (QStringList{"NULL|NULL", "30|USD"}));

    auto list = wishes.watchAll();
    ASSERT_TRUE(firstEmission(*list));
    const auto order = [&] {
        QStringList ids;
        for (const WishlistRow &row : *list->value())
            ids.append(row.id);
        return ids;
    };
    // b leads with priority 2; c and a have the same priority, so the newer c comes first.
    EXPECT_EQ(order(), (QStringList{b, c, a}));

    // The third entry is a. Priority 1 lifts it above the newer c but leaves it below b.
    WishlistRow edited = list->value()->at(2);
    edited.priority = 1;
    ASSERT_TRUE(emitsAfter(*list, [&] { EXPECT_TRUE(await(wishes.update(edited))); }));
    EXPECT_EQ(order(), (QStringList{b, a, c}));
    // Writing the same values again is no change, and the return value says so.
    EXPECT_FALSE(await(wishes.update(edited)));
    ASSERT_TRUE(emitsAfter(*list, [&] { EXPECT_TRUE(await(wishes.remove(b))); }));
    EXPECT_EQ(order(), (QStringList{a, c}));
    const qint64 before = changeCount();
    // Removing a wish that is already gone reports false and must not record a change either.
    EXPECT_FALSE(await(wishes.remove(b)));
    EXPECT_EQ(changeCount(), before);
}

TEST_F(Wishlist, MatchesByCodesIdsOrSimilarTitleAndArtist)
{
    MetadataRelease scanned = release(QStringLiteral("Rumours"), {credit(QStringLiteral("Fleetwood Mac"))});
    // Without its spaces this has 12 digits, 075992731323; a leading zero makes it the 13-digit
    // form looked up below. The wish itself keeps the barcode as given, spaces included.
    scanned.barcode = QStringLiteral("0 75992 73132 3");
    scanned.discogsReleaseId = 9;
    scanned.format = ReleaseFormat::lp;
    const QString fromScan = await(wishes.addFromMetadata(scanned, QStringLiteral("cover")));
    EXPECT_EQ(rows(QStringLiteral("SELECT artist, media_type, format, barcode, priority, cover_hash FROM wishlist_items WHERE id = ?"), {fromScan}),
              QStringList{"Fleetwood Mac|vinyl|lp|0 75992 73132 3|0|cover"});
    // A wish without an artist matches a release that has none either, but not one by Fleetwood
    // Mac.
    const QString byTitle = await(wishes.add(QString(), QStringLiteral("Tusk"), std::nullopt, std::nullopt));
    const QString byBoth = await(wishes.add(QStringLiteral("Kate Bush"), QStringLiteral("Hounds of Love"), std::nullopt, std::nullopt));

    struct Case {
        const char *name;
        QString artist;
        std::optional<QString> barcode;
        std::optional<qint64> discogs;
        QString title;
        QStringList expected;
    };
    // In the first two cases the artist x fits no wish and the title is empty, so the code or id
    // alone has to find it. An artist without title or codes finds nothing.
    const QList<Case> cases{
        {"13-digit barcode of a spaced 12-digit one", "x", QStringLiteral("0075992731323"), {}, QString(), {fromScan}},
        {"discogs id", "x", {}, 9, QString(), {fromScan}},
        {"title without artist line", QString(), {}, {}, QStringLiteral("Tusk"), {byTitle}},
        {"wish without artist, release with one", QStringLiteral("Fleetwood Mac"), {}, {}, QStringLiteral("Tusk"), {}},
        {"similar title and artist", QStringLiteral("Kate Bush"), {}, {}, QStringLiteral("Hounds Of Love"), {byBoth}},
        {"no title, no codes", QStringLiteral("Kate Bush"), {}, {}, QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList found;
        for (const WishlistRow &row : await(wishes.findMatches(c.artist, c.barcode, c.discogs, std::nullopt, c.title)))
            found.append(row.id);
        EXPECT_EQ(found, c.expected);
    }
}
