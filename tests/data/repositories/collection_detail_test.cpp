// The album page's record of one edition.
#include "collection_test_support.h"

using namespace quorvale;
using namespace quorvale::test;

namespace {

// The first test builds one release with several editions, copies, credits and images, hides some
// of the rows, and checks what getEditionDetail gathers for one edition. It then deletes the shelf
// and finally the edition itself, reading the record again after each step. The second test needs
// no database: it fills row values by hand and checks how the front image and the market price are
// derived from them.
struct CollectionDetail : CollectionFixture {};

ImageRow imageRow(const QString &hash, const QString &kind, qint64 sortOrder)
{
    ImageRow row;
    row.hash = hash;
    row.kind = kind;
    row.sortOrder = sortOrder;
    return row;
}

} // namespace

TEST_F(CollectionDetail, CollectsReleaseArtistsCopiesWithPlacesImagesAndOtherEditions)
{
    const QStringList k = shelf(QStringLiteral("s1"), QStringLiteral("Wall"), {QStringLiteral("Jazz")}, 0xFF00FF00);
    // The second credit is there to be hidden: its artist is marked as deleted further down and
    // must then be missing from the detail.
    MetadataRelease r = release(QStringLiteral("Kind of Blue"), {credit(QStringLiteral("Miles Davis")), credit(QStringLiteral("Ghost"))});
    r.discogsReleaseId = 1;
    // The copies of this record made below keep master id 7 and change just the release id, so
    // they become further editions of the same release.
    r.discogsMasterId = 7;
    for (const char *other : {"Alpha", "Beta"}) // two copies numbered before ours
        add(release(QString::fromUtf8(other), {credit(QStringLiteral("Abba"))}), inCompartment(k[0]));
    CopyDraft later = inCompartment(k[0]);
    later.dateAdded = QDateTime::fromSecsSinceEpoch(36000);
    // Alpha and Beta by Abba hold positions 1 and 2, so this copy by Miles Davis is numbered 3,
    // the value expected in its location.
    const AddedCopy ours = add(r, later, {image(QStringLiteral("front"))});
    CopyDraft earlier;
    earlier.dateAdded = QDateTime::fromSecsSinceEpoch(32400);
    // The release id is unchanged, so this adds a second copy to the same edition. It is added
    // later but dated an hour earlier, 32400 against 36000 seconds, so the order of copies must
    // follow the date and not the order of adding.
    const AddedCopy older = add(r, earlier);
    MetadataRelease cd = r;
    cd.discogsReleaseId = 2;
    const AddedCopy other = add(cd);
    MetadataRelease gone = r;
    gone.discogsReleaseId = 3;
    const AddedCopy goneCopy = add(gone);
    // Plain SQL marks the copy alone. Deleting it through the repository would take the edition
    // along, and the test needs a live edition without live copies, which must not count among the
    // other editions.
    await(db->execute(QStringLiteral("UPDATE copies SET deleted = 1 WHERE id = ?"), {goneCopy.copyId}));
    await(db->execute(QStringLiteral("UPDATE artists SET deleted = 1 WHERE name = 'Ghost'")));
    const QString releaseId = rows(QStringLiteral("SELECT release_id FROM editions WHERE id = ?"), {ours.editionId}).value(0);
    // The image's owner_id is the release's id although owner_type says "edition". The detail must
    // pick it up beside the edition's own image, and sort order 1 puts it after the front image at
    // 0.
    await(writer.writeFields(QStringLiteral("images"), QStringLiteral("release-image"),
                             {{QStringLiteral("owner_type"), QStringLiteral("edition")}, {QStringLiteral("owner_id"), releaseId},
                              {QStringLiteral("hash"), QStringLiteral("release")}, {QStringLiteral("kind"), QStringLiteral("back")},
                              {QStringLiteral("sort_order"), qint64(1)}}));

    const EditionDetail detail = *await(repo.getEditionDetail(ours.editionId));
    EXPECT_EQ(detail.release.title, QStringLiteral("Kind of Blue"));
    ASSERT_EQ(detail.artists.size(), 1);
    EXPECT_EQ(detail.artists.first().name, QStringLiteral("Miles Davis"));
    ASSERT_EQ(detail.copies.size(), 2);
    EXPECT_EQ(detail.copies.at(0).copy.id, older.copyId); // oldest first
    EXPECT_EQ(detail.copies.at(0).location, std::nullopt);
    const LocationInfo place = *detail.copies.at(1).location;
    // The position comes last and the shelf's colour just before it.
    EXPECT_EQ(place, (LocationInfo{QStringLiteral("s1"), QStringLiteral("Wall"), QStringLiteral("Jazz"), 0xFF00FF00, 3}));
    QStringList hashes;
    for (const ImageRow &i : detail.images)
        hashes.append(i.hash);
    EXPECT_EQ(hashes, (QStringList{"front", "release"}));
    ASSERT_EQ(detail.otherEditions.size(), 1);
    EXPECT_EQ(detail.otherEditions.first().id, other.editionId);
    EXPECT_EQ(detail.frontImage()->hash, QStringLiteral("front"));

    // Without its shelf the copy stands nowhere.
    await(writer.writeFields(QStringLiteral("shelves"), QStringLiteral("s1"), {{QStringLiteral("deleted"), 1}}));
    // The copy stays in the list at the same index and loses nothing but its location.
    EXPECT_EQ(await(repo.getEditionDetail(ours.editionId))->copies.at(1).location, std::nullopt);
    EXPECT_EQ(await(repo.getEditionDetail(QStringLiteral("missing"))), std::nullopt);
    await(repo.deleteEdition(ours.editionId));
    EXPECT_EQ(await(repo.getEditionDetail(ours.editionId)), std::nullopt);
    // editionById still returns the row with its deleted flag set, whereas getEditionDetail treats
    // a deleted edition like a missing one.
    EXPECT_TRUE(await(repo.editionById(ours.editionId))->deleted);
}

TEST(EditionDetailValues, FrontImageAndMarketFacts)
{
    EditionDetail detail;
    EXPECT_EQ(detail.frontImage(), std::nullopt);
    // With no front image in the list, another kind is used instead of returning nothing.
    detail.images = {imageRow("back", "back", 1)};
    EXPECT_EQ(detail.frontImage()->hash, QStringLiteral("back"));
    detail.images = {imageRow("f0", "front", 0), imageRow("back", "back", 1), imageRow("f2", "front", 2)};
    // After the swap f2 stands first in the list and f0 last, so f0 can win by its lower sort
    // order but not by its place in the list.
    std::swap(detail.images[0], detail.images[2]);
    EXPECT_EQ(detail.frontImage()->hash, QStringLiteral("f0"));

    EditionRow edition;
    EXPECT_EQ(EditionMarketPrice::market(edition), std::nullopt);
    // The time of the check is what makes a market record exist. One without a price is still a
    // result, with the currency falling back to EUR.
    edition.marketCheckedAt = 5000;
    edition.discogsReleaseId = 42;
    const MarketPrice price = *EditionMarketPrice::market(edition);
    EXPECT_EQ(price.currency, QStringLiteral("EUR"));
    EXPECT_EQ(price.price, std::nullopt);
    EXPECT_EQ(price.releaseId, std::optional<qint64>(42));
    EXPECT_EQ(price.checkedAt.toMSecsSinceEpoch(), 5000);
}
