// Ownership of search hits, the owned-edition finders and the maintenance lookups.
#include "collection_test_support.h"

#include "core/normalize.h"

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Each test starts with one edition that has three copies and carries every key the finders search
// by: barcode, catalogue number, Discogs and MusicBrainz ids, master and release group.
struct CollectionLookup : CollectionFixture {
    AddedCopy owned;

    void SetUp() override
    {
        MetadataRelease r = release(QStringLiteral("Thriller"), {credit(QStringLiteral("Michael Jackson"))});
        r.discogsReleaseId = 1001;
        r.mbReleaseId = QStringLiteral("mb-1001");
        r.mbReleaseGroupId = QStringLiteral("rg-1");
        r.discogsMasterId = 55;
        r.barcode = QStringLiteral("0099749442717");
        r.catalogNumber = QStringLiteral("EPC 85930");
        owned = add(r);
        // Passing the edition id adds a copy to that edition instead of a new record; these two
        // calls bring the count to the 3 expected in the ownership test.
        add({}, {}, {}, owned.editionId);
        add({}, {}, {}, owned.editionId);
    }
    // Keeps order and repeats, so comparing with a one-element list also proves that three copies
    // do not return their edition three times.
    QStringList ids(const QList<EditionRow> &editions)
    {
        QStringList list;
        for (const EditionRow &e : editions)
            list.append(e.id);
        return list;
    }
};

MetadataCandidate hit(MetadataSource source, const QString &id, const QString &title = {}, const QString &artist = {})
{
    MetadataCandidate c;
    c.source = source;
    c.id = id;
    c.title = title;
    c.artist = artist;
    return c;
}

} // namespace

TEST_F(CollectionLookup, FindersLocateOwnedEditionsByBarcodeCatalogueNumberAndIds)
{
    const QStringList expected{owned.editionId};
    EXPECT_EQ(ids(await(repo.findOwnedByBarcode(*normalizeBarcode(QStringLiteral("0099749442717"))))), expected);
    // The stored number is "EPC 85930"; the search matches despite its lower case and hyphen
    // because it is normalized first.
    EXPECT_EQ(ids(await(repo.findOwnedByCatalogNumber(*normalizeCatalogNumber(QStringLiteral("epc-85930"))))), expected);
    EXPECT_EQ(ids(await(repo.findOwnedByDiscogsRelease(1001))), expected);
    EXPECT_EQ(ids(await(repo.findOwnedByMbRelease(QStringLiteral("mb-1001")))), expected);
    // Either key is enough alone, the Discogs master or the MusicBrainz release group; with
    // neither, the result is empty rather than every edition.
    EXPECT_EQ(ids(await(repo.findOwnedByMaster(55, std::nullopt))), expected);
    EXPECT_EQ(ids(await(repo.findOwnedByMaster(std::nullopt, QStringLiteral("rg-1")))), expected);
    EXPECT_TRUE(await(repo.findOwnedByMaster(std::nullopt, std::nullopt)).isEmpty());
    EXPECT_TRUE(await(repo.findOwnedByBarcode(QStringLiteral("0000000000000"))).isEmpty());
    EXPECT_EQ(await(repo.ownedTitleIndex()).size(), 1);

    // An edition whose copies are all deleted is owned by nobody.
    await(db->execute(QStringLiteral("UPDATE copies SET deleted = 1")));
    // Only the copies were marked deleted, so the edition and release rows still match by id, and
    // the finders must look at the copies to leave them out.
    EXPECT_TRUE(await(repo.findOwnedByDiscogsRelease(1001)).isEmpty());
    EXPECT_TRUE(await(repo.ownedTitleIndex()).isEmpty());
    EXPECT_TRUE(await(repo.ownershipOf({hit(MetadataSource::discogs, QStringLiteral("1001"))})).isEmpty());
}

TEST_F(CollectionLookup, OwnershipOfSearchHitsExactOrSameAlbum)
{
    MetadataCandidate byBarcode = hit(MetadataSource::musicBrainz, QStringLiteral("other"));
    // Without blanks this is the 12 digits 099749442717, which must match the stored 13-digit
    // 0099749442717, one leading zero longer. The id matches nothing, so the exact answer comes
    // from the barcode alone.
    byBarcode.barcodes = {QStringLiteral("0 99749 44271 7"), QStringLiteral("")}; // UPC-A, with blanks
    MetadataCandidate byGroup = hit(MetadataSource::musicBrainz, QStringLiteral("mb-x"));
    byGroup.masterId = QStringLiteral("rg-1");
    MetadataCandidate badMaster = hit(MetadataSource::discogs, QStringLiteral("not-a-number"));
    badMaster.masterId = QStringLiteral("abc");
    // Six hits give four answers. Hit 9 matches by title and artist regardless of case, hit 10 has
    // no title to match, and badMaster has neither a numeric id nor a numeric master; unmatched
    // hits get no entry at all.
    const QHash<QString, Ownership> answers = await(repo.ownershipOf({
        hit(MetadataSource::discogs, QStringLiteral("1001")), byBarcode, byGroup,
        hit(MetadataSource::discogs, QStringLiteral("9"), QStringLiteral("THRILLER"), QStringLiteral("michael jackson")),
        hit(MetadataSource::discogs, QStringLiteral("10"), QString(), QStringLiteral("Michael Jackson")), badMaster}));
    const Ownership exact{true, 3, MediaType::vinyl, std::nullopt};
    const Ownership album{false, 3, MediaType::vinyl, std::nullopt};
    // Answers are keyed by source name and id, joined with a colon.
    EXPECT_EQ(answers.value(QStringLiteral("discogs:1001")), exact);
    EXPECT_EQ(answers.value(QStringLiteral("musicBrainz:other")), exact);
    EXPECT_EQ(answers.value(QStringLiteral("musicBrainz:mb-x")), album);
    EXPECT_EQ(answers.value(QStringLiteral("discogs:9")), album);
    EXPECT_EQ(answers.size(), 4);
}

TEST_F(CollectionLookup, RefreshCandidatesAndReferencedImages)
{
    // Owned, linked, no tracks and no front image.
    EXPECT_EQ(await(repo.refreshCandidates(false)).size(), 1);
    MetadataRelease tracked = release(QStringLiteral("Bad"), {credit(QStringLiteral("Michael Jackson"))});
    tracked.discogsReleaseId = 2002;
    tracked.tracks = {{QStringLiteral("A1"), QStringLiteral("Bad"), {}, {}}};
    const AddedCopy withTracks = add(tracked);
    add(release(QStringLiteral("Unlinked"), {credit(QStringLiteral("Nobody"))}));
    // Still one: having tracks is enough to leave the new edition out, though it has no image
    // either. Passing true brings it in, but the unlinked one stays out both ways.
    EXPECT_EQ(await(repo.refreshCandidates(false)).size(), 1);
    const QList<RefreshCandidate> all = await(repo.refreshCandidates(true));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).editionId, owned.editionId); // owned longest first
    EXPECT_EQ(all.at(1), (RefreshCandidate{withTracks.editionId, "Bad", "Michael Jackson", 2002, std::nullopt, true}));
    // A logged attempt keeps an edition out even when true is passed, until the log is cleared.
    await(db->execute(QStringLiteral("INSERT INTO refresh_log (edition_id, attempted_at, result) VALUES (?, 1, 'notFound')"), {owned.editionId}));
    EXPECT_EQ(await(repo.refreshCandidates(true)).size(), 1);
    await(repo.clearRefreshLog());
    EXPECT_EQ(await(repo.refreshCandidates(true)).size(), 2);

    add({}, {}, {image(QStringLiteral("kept")), image(QStringLiteral("dropped"))}, owned.editionId);
    await(repo.deleteImage(rows(QStringLiteral("SELECT id FROM images WHERE hash = 'dropped'")).value(0)));
    WishDetails wish;
    wish.coverHash = QStringLiteral("wished");
    await(wishes.add(QString(), QStringLiteral("Off the Wall"), std::nullopt, std::nullopt, wish));
    // The deleted image's hash is gone, while a wish's cover counts as referenced although no copy
    // is owned.
    EXPECT_EQ(await(repo.referencedImageHashes()), (QStringList{"kept", "wished"}));
}
