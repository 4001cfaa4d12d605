// Adding records: nothing is created twice when an identifier or a folded name already names it.
#include "collection_test_support.h"

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Records go in through the fixture's add helper, and the tables are then read back with rows and
// count, so the expectations describe stored data and not return values alone. In the expected
// text a row is its columns joined by a bar. add hands back the ids of the edition and the copy,
// and later steps use them to add to that edition or look it up. Where a test must show that
// little or nothing was written, it takes changeCount beforehand and compares afterwards.
struct CollectionAdd : CollectionFixture {};

} // namespace

// Both pairs must end in two editions under one release, each pair by a different route: a shared
// master id, or a title and artist that fold alike.
TEST_F(CollectionAdd, SameReleaseFromTwoCatalogueIdsLinksToOneRelease)
{
    struct Case {
        const char *name;
        MetadataRelease first;
        MetadataRelease second;
    };
    // The two titles differ even after folding, so the shared master id 500 is what joins this
    // pair. The release ids 11 and 12 differ, which keeps the editions apart.
    MetadataRelease byMasterA = release(QStringLiteral("Rumours"), {credit(QStringLiteral("Fleetwood Mac"))});
    byMasterA.discogsReleaseId = 11;
    byMasterA.discogsMasterId = 500;
    MetadataRelease byMasterB = release(QStringLiteral("Rumours (Remastered)"), {credit(QStringLiteral("Fleetwood Mac"))});
    byMasterB.discogsReleaseId = 12;
    byMasterB.discogsMasterId = 500;
    // This pair shares no identifier: one side has a Discogs id, the other MusicBrainz ids. The
    // match rests on "Tapestry" and "TAPESTRY" folding alike, with the artist's name folding alike
    // too.
    MetadataRelease byTitleA = release(QStringLiteral("Tapestry"), {credit(QStringLiteral("Carole King"))});
    byTitleA.discogsReleaseId = 21;
    MetadataRelease byTitleB = release(QStringLiteral("TAPESTRY"), {credit(QStringLiteral("carole king"))});
    byTitleB.mbReleaseId = QStringLiteral("mb-22");
    byTitleB.mbReleaseGroupId = QStringLiteral("rg-22");
    byTitleB.originalYear = 1971;
    const QList<Case> cases{{"master id", byMasterA, byMasterB}, {"title and artist", byTitleA, byTitleB}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AddedCopy a = add(c.first);
        const AddedCopy b = add(c.second);
        EXPECT_NE(a.editionId, b.editionId);
        // DISTINCT folds equal release ids together, so one row for two edition ids means both
        // editions hang on the same release.
        const QStringList releases = rows(QStringLiteral("SELECT DISTINCT release_id FROM editions WHERE id IN (?, ?)"), {a.editionId, b.editionId});
        EXPECT_EQ(releases.size(), 1);
        // The found release keeps its title and gains the identifiers it lacked.
        EXPECT_EQ(rows(QStringLiteral("SELECT title FROM releases WHERE id = ?"), {releases.value(0)}), QStringList{c.first.title});
    }
    // The first Tapestry record set neither a release group nor an original year, so both values
    // must have come from the second one. The exact title in the WHERE clause also fails if the
    // upper-case spelling replaced the first.
    EXPECT_EQ(rows(QStringLiteral("SELECT mb_release_group_id, original_year FROM releases WHERE title = 'Tapestry'")),
              QStringList{QStringLiteral("rg-22|1971")});
}

TEST_F(CollectionAdd, KnownCatalogueReleaseIdAddsACopyAndWritesNothingElse)
{
    MetadataRelease r = release(QStringLiteral("Blue"), {credit(QStringLiteral("Joni Mitchell"))});
    r.discogsReleaseId = 77;
    // With a track in the record, a second add that rewrote the track list would show up as a
    // further entity in change_log.
    r.tracks = {{QStringLiteral("A1"), QStringLiteral("All I Want"), 200, {}}};
    const AddedCopy first = add(r);
    // This value becomes the lower bound on seq below, so it has to be read between the two adds.
    // Taken earlier, it would let the entities written by the first add into the result.
    const qint64 before = changeCount();
    // The new title goes in with the known id 77. The id decides the match, and the stored title
    // must stay "Blue".
    r.title = QStringLiteral("Renamed elsewhere");
    const AddedCopy second = add(r);
    EXPECT_EQ(second.editionId, first.editionId);
    EXPECT_NE(second.copyId, first.copyId);
    // Only the new copy was written.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT entity FROM change_log WHERE seq > ?"), {before}), QStringList{QStringLiteral("copies")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM releases WHERE title = 'Blue'")), 1);
}

// "Beyoncé" and "BEYONCE" both fold to "beyonce", so the second add finds the first artist. That
// row keeps its first spelling and takes over the id 4242 and the sort name it did not have.
TEST_F(CollectionAdd, ArtistsMatchAcrossCaseAndDiacriticsAndGainMissingIds)
{
    add(release(QStringLiteral("Lemonade"), {credit(QStringLiteral("Beyoncé"))}));
    ArtistCredit shouted = credit(QStringLiteral("BEYONCE"), 4242);
    shouted.sortName = QStringLiteral("Knowles, Beyoncé");
    add(release(QStringLiteral("Renaissance"), {shouted}));
    // There is no WHERE clause, so a second artist row would lengthen the list and fail the
    // comparison.
    EXPECT_EQ(rows(QStringLiteral("SELECT name, name_norm, discogs_id, sort_name FROM artists")),
              QStringList{QStringLiteral("Beyoncé|beyonce|4242|Knowles, Beyoncé")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT artist_id) FROM release_artists")), 1);
}

TEST_F(CollectionAdd, NamesThatFoldToNothingStayApartUnlessWrittenAlike)
{
    // Fault mended: these names fold to the empty key; looked up by it they became one artist,
    // and their albums of the same title one release.
    const AddedCopy tatsuro = add(release(QStringLiteral("Best"), {credit(QStringLiteral("山下達郎"))}));
    // The title is the same as before on purpose, which leaves the artist as the thing that
    // separates the two releases.
    const AddedCopy mariya = add(release(QStringLiteral("Best"), {credit(QStringLiteral("竹内まりや"))}));
    // The order is by code point: 山 is U+5C71 and comes before 竹, U+7AF9.
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM artists ORDER BY name")),
              (QStringList{QStringLiteral("山下達郎"), QStringLiteral("竹内まりや")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM releases")), 2);
    // The same artist again joins its artist and its release.
    MetadataRelease again = release(QStringLiteral("Best"), {credit(QStringLiteral("山下達郎"))});
    again.discogsReleaseId = 3;
    const AddedCopy repeat = add(again);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM artists")), 2);
    // The release ids are compared through the editions, because add returns edition and copy ids
    // but no release id.
    EXPECT_EQ(rows(QStringLiteral("SELECT release_id FROM editions WHERE id = ?"), {repeat.editionId}),
              rows(QStringLiteral("SELECT release_id FROM editions WHERE id = ?"), {tatsuro.editionId}));
    EXPECT_NE(rows(QStringLiteral("SELECT release_id FROM editions WHERE id = ?"), {mariya.editionId}),
              rows(QStringLiteral("SELECT release_id FROM editions WHERE id = ?"), {tatsuro.editionId}));
}

TEST_F(CollectionAdd, ExistingEditionMustBeLive)
{
    const AddedCopy added = add(release(QStringLiteral("Hunky Dory"), {credit(QStringLiteral("David Bowie"))}));
    // The edition row stays in the table marked as deleted, so the first id in the loop below
    // exists but is not live. The second id has no row at all, and both must be refused.
    await(repo.deleteEdition(added.editionId));
    const qint64 before = changeCount();
    // Fault mended: a missing or deleted edition used to get an orphan copy no list shows.
    for (const QString &id : {added.editionId, QStringLiteral("no-such-edition")}) {
        // An image is passed along so that the unchanged change count below also proves that no
        // image row was written before the throw.
        EXPECT_THROW(add(release(QStringLiteral("x"), {}), {}, {image(QStringLiteral("h1"))}, id), std::invalid_argument);
    }
    EXPECT_EQ(changeCount(), before);
    // The edition's own copy went with deleteEdition, so a single live copy here would have to
    // come from one of the refused adds.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM copies WHERE deleted = 0")), 0);
}

TEST_F(CollectionAdd, ImagesAreAddedOncePerHashWithFollowingSortOrders)
{
    // The two images take sort orders 0 and 1 in the order given. The second call names this
    // edition by id, so its images continue from there.
    const AddedCopy first = add(release(QStringLiteral("Low"), {credit(QStringLiteral("David Bowie"))}), {},
                                {image(QStringLiteral("a")), image(QStringLiteral("b"), ImageKind::back)});
    // Fault mended: the same new hash given twice made two rows.
    add({}, {}, {image(QStringLiteral("b")), image(QStringLiteral("c"), ImageKind::other, 99), image(QStringLiteral("c")), image(QStringLiteral("d"))},
        first.editionId);
    // The second call gives b, c, c, d. The edition already has b, the first c takes 2, the
    // repeated c is skipped without using up a number, and d takes 3.
    EXPECT_EQ(rows(QStringLiteral("SELECT hash, kind, sort_order FROM images WHERE owner_id = ? ORDER BY sort_order"), {first.editionId}),
              (QStringList{QStringLiteral("a|front|0"), QStringLiteral("b|back|1"), QStringLiteral("c|other|2"), QStringLiteral("d|front|3")}));
    // The repeated c came without a dhash, and the 99 from its first mention must survive it.
    EXPECT_EQ(rows(QStringLiteral("SELECT dhash FROM image_features WHERE hash = 'c'")), QStringList{QStringLiteral("99")});
}

TEST_F(CollectionAdd, NewRowsCarryDerivedColumnsYearFallbackAndDateAdded)
{
    MetadataRelease r = release(QStringLiteral("The Köln Concert"), {credit(QStringLiteral("Keith Jarrett"))});
    r.year = 1975;
    r.barcode = QStringLiteral("0 42281 01232 4");
    r.catalogNumber = QStringLiteral("ECM 1064/65 ST");
    // The second track has no duration. It adds nothing to the total, which is 1560 from the first
    // track alone.
    r.tracks = {{QStringLiteral("A"), QStringLiteral("Part I"), 1560, {}}, {QStringLiteral("B"), QStringLiteral("Part IIa"), {}, {}}};
    CopyDraft draft;
    draft.dateAdded = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000);
    draft.mediaCondition = Condition::nearMint;
    const AddedCopy added = add(r, draft);
    // The record sets year but no originalYear, so the release takes 1975 from year. Folding turns
    // "Köln" into "koln".
    EXPECT_EQ(rows(QStringLiteral("SELECT title_norm, artist_norm, original_year FROM releases")),
              QStringList{QStringLiteral("the koln concert|keith jarrett|1975")});
    // Without spaces the barcode has 12 digits, 042281012324, and a leading zero brings it to 13.
    // The catalogue number loses its spaces and its slash.
    EXPECT_EQ(rows(QStringLiteral("SELECT barcode_norm, catalog_number_norm, total_duration_sec FROM editions")),
              QStringList{QStringLiteral("0042281012324|ECM106465ST|1560")});
    // created_at holds the draft's date in milliseconds, not the moment of the add.
    EXPECT_EQ(rows(QStringLiteral("SELECT created_at, media_condition FROM copies WHERE id = ?"), {added.copyId}),
              QStringList{QStringLiteral("1600000000000|nearMint")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tracks WHERE deleted = 0")), 2);
}

TEST_F(CollectionAdd, CopyInACompartmentIsNumberedInTheSameRun)
{
    const QStringList k = shelf(QStringLiteral("s1"), QStringLiteral("Wall"), {QStringLiteral("Compartment A")});
    // Zebra goes in first and is alone in the compartment. Apple by Abba sorts before it, so the
    // second add must also move Zebra from 1 to 2, with no separate call to renumber.
    add(release(QStringLiteral("Zebra"), {credit(QStringLiteral("Zappa"))}), inCompartment(k[0]));
    add(release(QStringLiteral("Apple"), {credit(QStringLiteral("Abba"))}), inCompartment(k[0]));
    EXPECT_EQ(rows(QStringLiteral("SELECT r.title, c.position FROM copies c JOIN editions e ON e.id = c.edition_id "
                                  "JOIN releases r ON r.id = e.release_id ORDER BY c.position")),
              (QStringList{QStringLiteral("Apple|1"), QStringLiteral("Zebra|2")}));
}
