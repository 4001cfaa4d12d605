// Edits and deletes: cascades, renumbering in the same run, all or nothing.
#include "collection_test_support.h"

using namespace quorvale;
using namespace quorvale::test;

namespace {

// The tests change or delete stored records through the repository and compare the live rows
// before and after. Deleting marks rows instead of removing them, so the queries filter on deleted
// = 0 where they mean what is left. Some states are set up with writer.writeFields or plain SQL,
// which reach situations the repository calls would not leave behind. The helpers count live rows
// and list a compartment's titles with their positions.
struct CollectionEdit : CollectionFixture {
    // Table and condition are pasted into the SQL text, while values go through args. The count
    // comes back as text so that several of them fit into one list for comparison.
    QString liveRows(const QString &table, const QString &where, const QVariantList &args)
    {
        return QString::number(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE deleted = 0 AND %2").arg(table, where), args));
    }
    // A row reads "Alpha:1". Deleted copies are left out, so the numbers should run from 1 without
    // a gap.
    QStringList positions(const QString &compartmentId)
    {
        return rows(QStringLiteral("SELECT r.title || ':' || c.position FROM copies c JOIN editions e ON e.id = c.edition_id "
                                   "JOIN releases r ON r.id = e.release_id WHERE c.deleted = 0 AND c.compartment_id = ? "
                                   "ORDER BY c.position"),
                    {compartmentId});
    }
};

// Tracks are appended to those the record already has, with positions "1", "2" and so on. The
// record is taken by value, so the caller's own stays as it was.
MetadataRelease withTracks(MetadataRelease r, int count)
{
    for (int i = 0; i < count; ++i)
        r.tracks.append({QString::number(i + 1), QStringLiteral("Track %1").arg(i + 1), 100, {}});
    return r;
}

} // namespace

TEST_F(CollectionEdit, DeleteCascadesAsFarAsNothingElseOwnsTheRows)
{
    MetadataRelease first = withTracks(release(QStringLiteral("Kid A"), {credit(QStringLiteral("Radiohead"))}), 3);
    first.discogsReleaseId = 1;
    first.discogsMasterId = 9;
    MetadataRelease second = first;
    // The same master id with another release id gives a second edition under one release, which
    // is what must keep the release alive after the first delete.
    second.discogsReleaseId = 2;
    const AddedCopy a = add(first, {}, {image(QStringLiteral("ha"))});
    const AddedCopy b = add(second, {}, {image(QStringLiteral("hb"))});
    const QString releaseId = rows(QStringLiteral("SELECT release_id FROM editions WHERE id = ?"), {a.editionId}).value(0);
    // This image belongs to the release through its owner_id, so it must outlive the first edition
    // and go with the release.
    await(writer.writeFields(QStringLiteral("images"), QStringLiteral("release-image"),
                             {{QStringLiteral("owner_type"), QStringLiteral("edition")}, {QStringLiteral("owner_id"), releaseId},
                              {QStringLiteral("hash"), QStringLiteral("hr")}}));
    // Called anew after each delete. The first four counts are rows of edition a: copies, tracks,
    // images and the edition itself. The next three are the release's credits, its images and the
    // release. The last counts all live artists.
    const auto state = [&] {
        return QStringList{liveRows("copies", "edition_id = ?", {a.editionId}),  liveRows("tracks", "edition_id = ?", {a.editionId}),
                           liveRows("images", "owner_id = ?", {a.editionId}),    liveRows("editions", "id = ?", {a.editionId}),
                           liveRows("release_artists", "release_id = ?", {releaseId}), liveRows("images", "owner_id = ?", {releaseId}),
                           liveRows("releases", "id = ?", {releaseId}),          liveRows("artists", "1", {})};
    };
    ASSERT_EQ(state(), (QStringList{"1", "3", "1", "1", "1", "1", "1", "1"}));
    // The release keeps its other edition, so only the edition's own rows go.
    await(repo.deleteCopy(a.copyId));
    EXPECT_EQ(state(), (QStringList{"0", "0", "0", "0", "1", "1", "1", "1"}));
    // With its last edition the release goes too, with its credits and images; artists stay.
    await(repo.deleteCopy(b.copyId));
    EXPECT_EQ(state(), (QStringList{"0", "0", "0", "0", "0", "0", "0", "1"}));
    // The state list covers images of edition a and of the release; this count without an owner
    // also takes in the image of edition b.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM images WHERE deleted = 0")), 0);
}

TEST_F(CollectionEdit, DeletingADeletedCopyChangesNothing)
{
    const AddedCopy added = add(release(QStringLiteral("OK Computer"), {credit(QStringLiteral("Radiohead"))}));
    // This was the edition's one copy, so the edition goes with it.
    await(repo.deleteCopy(added.copyId));
    // Another device brings the edition back; deleting the old copy again must not take it away.
    await(writer.writeFields(QStringLiteral("editions"), added.editionId, {{QStringLiteral("deleted"), 0}}));
    const qint64 before = changeCount();
    await(repo.deleteCopy(added.copyId));
    // An unknown id passes without an exception and without a write, just like a copy that is
    // already deleted.
    await(repo.deleteCopy(QStringLiteral("no-such-copy")));
    EXPECT_EQ(changeCount(), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT deleted FROM editions WHERE id = ?"), {added.editionId}), QStringList{"0"});
}

TEST_F(CollectionEdit, DeleteCopyAndMovesRenumberTheCompartmentsTheyTouch)
{
    const QStringList k = shelf(QStringLiteral("s1"), QStringLiteral("Wall"), {QStringLiteral("A"), QStringLiteral("B")});
    add(release(QStringLiteral("Alpha"), {credit(QStringLiteral("Abba"))}), inCompartment(k[0]));
    const AddedCopy middle = add(release(QStringLiteral("Beta"), {credit(QStringLiteral("Blur"))}), inCompartment(k[0]));
    add(release(QStringLiteral("Gamma"), {credit(QStringLiteral("Cure"))}), inCompartment(k[0]));
    ASSERT_EQ(positions(k[0]), (QStringList{"Alpha:1", "Beta:2", "Gamma:3"}));
    await(repo.deleteCopy(middle.copyId));
    // Gamma moves up from 3 to 2 to close the gap left by Beta.
    EXPECT_EQ(positions(k[0]), (QStringList{"Alpha:1", "Gamma:2"}));

    // The other compartment is still empty, so position 2 is enough to find Gamma.
    const QString gamma = rows(QStringLiteral("SELECT c.id FROM copies c WHERE c.deleted = 0 AND c.position = 2")).value(0);
    // Position 5 is asked for in an empty compartment. The renumbering that follows brings the
    // copy to 1.
    await(repo.moveCopy(gamma, k[1], 5));
    EXPECT_EQ(positions(k[1]), (QStringList{"Gamma:1"}));
    // Without a compartment a position has no meaning, so both columns become NULL.
    await(repo.moveCopy(gamma, std::nullopt));
    EXPECT_EQ(rows(QStringLiteral("SELECT compartment_id, position FROM copies WHERE id = ?"), {gamma}), QStringList{"NULL|NULL"});
}

TEST_F(CollectionEdit, ACopyEditIsOneRunAllOrNothing)
{
    const QStringList k = shelf(QStringLiteral("s1"), QStringLiteral("Wall"), {QStringLiteral("A")});
    add(release(QStringLiteral("Alpha"), {credit(QStringLiteral("Abba"))}), inCompartment(k[0]));
    // This copy starts without a compartment, so after the rollback NULL shows that the move was
    // undone.
    const AddedCopy moved = add(release(QStringLiteral("Beta"), {credit(QStringLiteral("Blur"))}));
    // The renumbering that follows the edit fails...
    await(db->execute(QStringLiteral("CREATE TRIGGER refuse_numbering BEFORE UPDATE OF position ON copies "
                                     "BEGIN SELECT RAISE(ABORT, 'numbering refused'); END")));
    const qint64 before = changeCount();
    CopyDraft draft = inCompartment(k[0]);
    draft.seller = QStringLiteral("Fair");
    // No position of its own: the edit writes none, the renumbering gives it one.
    EXPECT_ANY_THROW(await(repo.updateCopy(moved.copyId, draft)));
    // ...so the edit itself is undone with it: fault mended, it used to be two separate steps.
    EXPECT_EQ(rows(QStringLiteral("SELECT compartment_id, seller FROM copies WHERE id = ?"), {moved.copyId}), QStringList{"NULL|NULL"});
    // The change log has to roll back with the rows; otherwise it would report an edit that never
    // took hold.
    EXPECT_EQ(changeCount(), before);
}

TEST_F(CollectionEdit, UpdateRewritesReleaseAndEditionAndKeepsUnchangedCredits)
{
    MetadataRelease r = withTracks(release(QStringLiteral("Abbey Road"), {credit(QStringLiteral("The Beatles"))}), 5);
    r.originalYear = 1969;
    r.discogsReleaseId = 5;
    r.barcode = QStringLiteral("5099969945120");
    const AddedCopy added = add(r);
    // The row ids are kept, not the names, so the later comparison can tell a credit left in place
    // from one deleted and written again.
    const QStringList credits = rows(QStringLiteral("SELECT id FROM release_artists"));
    const QStringList trackIds = rows(QStringLiteral("SELECT id FROM tracks ORDER BY sort_index"));

    // The edited record has three tracks instead of five and sets no original year, catalogue id
    // or barcode, so it tests what happens to values that are no longer given.
    MetadataRelease edited = withTracks(release(QStringLiteral("Abbey Road (Remaster)"), {credit(QStringLiteral("The Beatles"))}), 3);
    edited.artists[0].joinPhrase = QStringLiteral("&"); // a join phrase alone leaves the credits
    await(repo.updateEditionAndRelease(added.editionId, edited));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM release_artists WHERE deleted = 0")), credits);
    EXPECT_EQ(rows(QStringLiteral("SELECT title, title_norm, original_year FROM releases")),
              QStringList{"Abbey Road (Remaster)|abbey road remaster|NULL"});
    // Absent values clear the edition's columns, catalogue ids included.
    EXPECT_EQ(rows(QStringLiteral("SELECT discogs_release_id, barcode, barcode_norm FROM editions")), QStringList{"NULL|NULL|NULL"});
    // The first three track rows are reused in order, and rows four and five are marked as
    // deleted. Keeping the ids shows that the list was updated in place and not rebuilt.
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM tracks WHERE deleted = 0 ORDER BY sort_index")), trackIds.mid(0, 3));

    edited.artists = {credit(QStringLiteral("Paul McCartney"))};
    await(repo.updateEditionAndRelease(added.editionId, edited, false));
    // A different artist does replace the credits: the old credit is marked as deleted and the new
    // one is the single live row.
    EXPECT_EQ(rows(QStringLiteral("SELECT a.name FROM release_artists ra JOIN artists a ON a.id = ra.artist_id WHERE ra.deleted = 0")),
              QStringList{"Paul McCartney"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tracks WHERE deleted = 0")), 3);
}

TEST_F(CollectionEdit, MakePrimaryImageReordersAndLeavesOneFront)
{
    const AddedCopy added = add(release(QStringLiteral("Low"), {credit(QStringLiteral("Bowie"))}), {},
                                {image(QStringLiteral("h0")), image(QStringLiteral("h1"), ImageKind::back), image(QStringLiteral("h2"), ImageKind::other)});
    const QString third = rows(QStringLiteral("SELECT id FROM images WHERE hash = 'h2'")).value(0);
    // The chosen image moves from 2 to 0 and becomes the front, and the others shift back by one
    // in their old order. The former front h0 turns into "other", while h1 keeps its kind "back".
    await(repo.makePrimaryImage(third));
    EXPECT_EQ(rows(QStringLiteral("SELECT hash, sort_order, kind FROM images ORDER BY hash")),
              (QStringList{"h0|1|other", "h1|2|back", "h2|0|front"}));
    EXPECT_ANY_THROW(await(repo.makePrimaryImage(QStringLiteral("missing"))));
    // The result tells whether something was deleted, so the second call for the same image
    // returns false. An unknown id given to makePrimaryImage throws instead.
    EXPECT_TRUE(await(repo.deleteImage(third)));
    EXPECT_FALSE(await(repo.deleteImage(third)));
}

TEST_F(CollectionEdit, MarketPriceWithoutAPriceOnlyMovesTheCheckTime)
{
    const AddedCopy added = add(release(QStringLiteral("Low"), {credit(QStringLiteral("Bowie"))}));
    MarketPrice price;
    price.price = 25.5;
    price.condition = QStringLiteral("VG+");
    price.numForSale = 4;
    price.currency = QStringLiteral("USD");
    // The time lies one second after the epoch, so the later check at the current time is sure to
    // exceed 1000 in the query below.
    price.checkedAt = QDateTime::fromMSecsSinceEpoch(1000);
    EXPECT_TRUE(await(repo.setMarketPrice(added.editionId, price, 123)));
    // No price was found this time. Price, condition, number for sale and currency keep their old
    // values, and so does the release id 123, which is not passed again.
    EXPECT_TRUE(await(repo.setMarketPrice(added.editionId, std::nullopt)));
    EXPECT_EQ(rows(QStringLiteral("SELECT market_price, market_condition, market_for_sale, market_currency, market_checked_at > 1000, "
                                  "discogs_release_id, discogs_url FROM editions")),
              QStringList{"25.5|VG+|4|USD|1|123|https://www.discogs.com/release/123"});
    // The first call stores the id and returns true. The same id again changes nothing and returns
    // false.
    EXPECT_TRUE(await(repo.linkMusicBrainzRelease(added.editionId, QStringLiteral("mb-1"))));
    EXPECT_FALSE(await(repo.linkMusicBrainzRelease(added.editionId, QStringLiteral("mb-1"))));
}
