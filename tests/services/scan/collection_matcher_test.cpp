/*
 * Checks how a scan is matched against the owned collection, and how the picture features and
 * title index behind that matching are kept up to date. Tests store editions through the
 * collection fixture, build scan evidence by hand and compare the returned edition ids, scores and
 * reasons with figures worked out beforehand. Separate pieces of evidence for one edition combine
 * as one minus the product of what each leaves open. Two table-driven tests run a chain of writes
 * on one database and compare the kept caches with a fresh read before and after each write. The
 * last fixture adds an image store and a fake vision service, so that indexer runs can be counted
 * by the hashes and prints they make.
 */
#include "services/scan/collection_matcher.h"
#include "services/scan/feature_indexer.h"
#include "services/scan/cover_feature_cache.h"

#include "data/repositories/collection_test_support.h"
#include "data/repositories/owned_title_index_cache.h"
#include "services/images/image_analysis.h"
#include "services/images/image_store.h"
#include "services/scan/scan_fakes.h"

#include "support/test_folder.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Pads the decimal number with zeros on the left to 64 characters, so 7 becomes 63 zeros and a 7.
// The long run of leading zeros also lets a test pick these made-up hashes out of the table with a
// LIKE pattern.
QString hashOf(int n)
{
    return QString::number(n).rightJustified(64, u'0');
}

class CollectionMatcherTest : public CollectionFixture {
protected:
    void SetUp() override { setCurrentL10n(lookupAppLocalizations(QStringLiteral("en"))); }

    std::shared_ptr<CollectionRepository> repository = std::make_shared<CollectionRepository>(db, writer);
    CollectionMatcher matcher{db, repository};

    // An owned edition; its id.
    QString owned(MetadataRelease r, const QList<StoredImage> &images = {})
    {
        wall += 1000;
        return add(r, {}, images).editionId;
    }

    // Without an external result only the evidence and the stored features count; pass one built
    // by online() to bring in catalogue hits.
    QList<LocalMatch> find(const ScanEvidence &evidence, std::optional<IdentificationResult> external = std::nullopt)
    {
        return await(matcher.findMatches(evidence, external));
    }

    // The pointer leads into the list passed in, so that list must be a named variable that
    // outlives it. An edition that was not matched gives nullptr.
    static const LocalMatch *matchOf(const QList<LocalMatch> &matches, const QString &editionId)
    {
        for (const LocalMatch &m : matches)
            if (m.editionId == editionId)
                return &m;
        return nullptr;
    }
};

// Keeps the hits in the order given and leaves their reasons empty. The result is marked complete,
// as the last result of an identification run would be.
IdentificationResult online(QList<std::pair<MetadataCandidate, double>> hits)
{
    IdentificationResult result;
    for (const auto &[candidate, score] : hits)
        result.candidates.append(IdentifiedCandidate{candidate, score, {}});
    result.complete = true;
    return result;
}

} // namespace

TEST_F(CollectionMatcherTest, BarcodesAndCatalogueNumbersFindOwnedEditions)
{
    MetadataRelease both = release("Night Ferry", {credit("The Lanterns")});
    both.barcode = QStringLiteral("4006381333931");
    both.catalogNumber = QStringLiteral("HR-1001");
    const QString bothId = owned(both);
    MetadataRelease numbered = release("Other", {credit("Someone")});
    numbered.catalogNumber = QStringLiteral("HR 1002");
    const QString numberedId = owned(numbered);
    // This number is the same in the collection and in the evidence, yet it must not lead to a
    // match: only two editions are expected below.
    MetadataRelease shortNumber = release("Short", {credit("Someone")});
    shortNumber.catalogNumber = QStringLiteral("ABC");
    owned(shortNumber);

    ScanEvidence evidence;
    evidence.barcode = QStringLiteral("4006381333931");
    evidence.ocr.catalogNumbers = {"HR 1001", "HR 1002", "ABC"};
    const QList<LocalMatch> matches = find(evidence);
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0].editionId, bothId);
    // Barcode and catalogue number count as independent evidence of 0.97 and 0.8. What they leave
    // open is multiplied, 0.03 * 0.2 = 0.006, which gives 0.994.
    EXPECT_NEAR(matches[0].score(), 1 - 0.03 * 0.2, 1e-12);
    // The reason quotes the number as the scan read it, "HR 1001", and not the stored spelling
    // "HR-1001".
    EXPECT_EQ(matches[0].reasons(), (QStringList{"Barcode", "Catalog number HR 1001"}));
    EXPECT_EQ(matches[1].editionId, numberedId);
    // Only the catalogue number speaks for this edition, so its 0.8 stands uncombined. The blank
    // and the hyphen make no difference to the comparison.
    EXPECT_DOUBLE_EQ(matches[1].score(), 0.8);
}

TEST_F(CollectionMatcherTest, OnlineCandidatesFindTheSameReleaseAndTheSameAlbum)
{
    MetadataRelease pressing = release("Night Ferry", {credit("The Lanterns")});
    pressing.discogsReleaseId = 1234;
    const QString pressingId = owned(pressing);
    MetadataRelease reissue = release("Night Ferry (Reissue)", {credit("Lanterns")});
    reissue.discogsReleaseId = 999;
    reissue.discogsMasterId = 44;
    const QString reissueId = owned(reissue);
    MetadataRelease brainz = release("Elsewhere", {credit("Q")});
    brainz.mbReleaseId = QStringLiteral("mb-1");
    const QString brainzId = owned(brainz);

    // Title and artist fit nothing that is owned, so only the ids can match: 1234 is the release
    // id of the first edition and 44 the master id of the second.
    MetadataCandidate discogsHit = hit(MetadataSource::discogs, "1234", "Unrelated Words", "Nobody");
    discogsHit.masterId = QStringLiteral("44");
    // Neither id is a number, while the collection keeps Discogs ids as numbers. Such a hit must
    // add nothing and must not disturb the others, although its score of 0.8 is high enough to be
    // used.
    MetadataCandidate notANumber = hit(MetadataSource::discogs, "12x", "Unrelated", "Nobody");
    notANumber.masterId = QStringLiteral("forty-four");
    const MetadataCandidate weak = hit(MetadataSource::musicBrainz, "mb-1", "Unrelated", "Nobody");
    const QList<LocalMatch> matches =
        find(ScanEvidence{}, online({{discogsHit, 0.9}, {notANumber, 0.8}, {weak, 0.59}}));
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0].editionId, pressingId);
    // The same release counts 0.95 and the same master 0.85, each multiplied by the candidate's
    // own score: 0.95 * 0.9 = 0.855 here and 0.85 * 0.9 = 0.765 for the reissue.
    EXPECT_DOUBLE_EQ(matches[0].score(), 0.95 * 0.9);
    EXPECT_EQ(matches[0].reasons(), QStringList{"Identified (Discogs)"});
    EXPECT_EQ(matches[1].editionId, reissueId);
    EXPECT_DOUBLE_EQ(matches[1].score(), 0.85 * 0.9);
    EXPECT_EQ(matchOf(matches, brainzId), nullptr); // a candidate below 0.6 is not used
}

TEST_F(CollectionMatcherTest, TitleAndArtistFromTheCoverOrFromACandidate)
{
    const QString ferryId = owned(release("Night Ferry", {credit("The Lanterns")}));
    const QString otherId = owned(release("Morning Train", {credit("Station Band")}));

    ScanEvidence cover;
    cover.ocr = analyzeOcr({OcrLine{"Night Ferry", 0.9, 0.1, 0.1}, OcrLine{"The Lanterns", 0.9, 0.1, 0.3}});
    const QList<LocalMatch> byText = find(cover);
    ASSERT_EQ(byText.size(), 1);
    EXPECT_EQ(byText[0].editionId, ferryId);
    // Title and artist read from the cover count 0.75. The other owned edition shares neither and
    // stays out of the list.
    EXPECT_DOUBLE_EQ(byText[0].score(), 0.75);
    EXPECT_EQ(byText[0].reasons(), QStringList{"Title/artist"});

    const QList<LocalMatch> byCandidate =
        find(ScanEvidence{}, online({{hit(MetadataSource::musicBrainz, "x", "Morning Train", "Station Band"), 0.7}}));
    ASSERT_EQ(byCandidate.size(), 1);
    EXPECT_EQ(byCandidate[0].editionId, otherId);
    // Title and artist taken from a candidate count 0.85. Unlike a match by release id, this is
    // not multiplied by the candidate's score, which is 0.7 here.
    EXPECT_DOUBLE_EQ(byCandidate[0].score(), 0.85);
}

TEST_F(CollectionMatcherTest, CoverPicturesScoreAtThePartsBoundaries)
{
    // Each row sets either dhash or printDistance. A row without a dhash keeps the far-away one
    // from adding the image, so only its print can speak for it. The dhash values have 8, 9, 10
    // and 11 bits set, which is their distance from the evidence's 0.
    struct Cover {
        const char *name;
        std::optional<qint64> dhash;
        std::optional<float> printDistance;
        int revision;
    };
    // The evidence: dhash 0 and the print (0, 0) of revision 101.
    const QList<Cover> covers = {
        {"dhash 8", 0xFF, std::nullopt, 101},          {"dhash 9", 0x1FF, std::nullopt, 101},
        {"dhash 10", 0x3FF, std::nullopt, 101},        {"dhash 11", 0x7FF, std::nullopt, 101},
        {"print 0.35", std::nullopt, 0.35f, 101},      {"print 0.5", std::nullopt, 0.5f, 101},
        {"print 0.7", std::nullopt, 0.7f, 101},        {"other revision", std::nullopt, 0.0f, 100},
    };
    QHash<QString, QString> editionOf;
    int n = 0;
    for (const Cover &c : covers) {
        // n is raised before use, so the rows are numbered from 1, and the same number goes into
        // the hash and the catalogue number: the first cover gets CAT 1001.
        const QString hash = hashOf(++n);
        MetadataRelease r = release(c.name, {credit("A")});
        r.catalogNumber = QStringLiteral("CAT %1").arg(1000 + n);
        // Adding an image keeps its difference hash; the evidence's is 0, so ~0 is 64 bits away.
        editionOf.insert(c.name, owned(r, {image(hash, ImageKind::front, ~qint64(0))}));
        // This has to follow the adding of the image, which writes a difference hash of its own;
        // the value saved here replaces it.
        if (c.dhash)
            await(matcher.saveDhash(hash, *c.dhash));
        // The evidence's print is (0, 0), so a print of (d, 0) lies exactly d away from it.
        if (c.printDistance)
            await(matcher.saveFeaturePrint(hash, {*c.printDistance, 0.0f}, c.revision));
    }
    ScanEvidence evidence;
    evidence.dhash = 0;
    evidence.featureVector = QList<float>{0.0f, 0.0f};
    evidence.featureRevision = 101;
    // Every cover's catalogue number too, so that scores below the result's limit show.
    for (int i = 1; i <= n; ++i)
        evidence.ocr.catalogNumbers.append(QStringLiteral("CAT %1").arg(1000 + i));
    // Keeps CAT 1001 to CAT 1004, the numbers of the four dhash covers. Those are then in the
    // result even when their picture adds nothing, while the print covers have to match by picture
    // alone.
    evidence.ocr.catalogNumbers = evidence.ocr.catalogNumbers.mid(0, 4);
    const QList<LocalMatch> some = find(evidence);
    // Gives the picture's share of a match and not the combined score. It is empty both when the
    // edition was not matched and when it was matched on other evidence only, as happens for
    // "dhash 10".
    const auto pictureScore = [&](const char *name) -> std::optional<double> {
        const LocalMatch *m = matchOf(some, editionOf.value(name));
        if (!m)
            return std::nullopt;
        for (const auto &[score, reason] : m->evidence)
            if (reason == "Cover image comparison")
                return score;
        return std::nullopt;
    };
    EXPECT_EQ(pictureScore("dhash 8"), 0.3);
    // The comparison is exact, down to the last bit of the double. Rearranging the arithmetic
    // behind this score can break the test even when the formula stays the same.
    EXPECT_EQ(pictureScore("dhash 9"), 0.24999999999999994);
    EXPECT_EQ(pictureScore("dhash 10"), std::nullopt); // below the 0.2 limit
    EXPECT_EQ(pictureScore("dhash 11"), std::nullopt);

    // Without catalogue numbers: what stands on the picture alone.
    evidence.ocr.catalogNumbers.clear();
    // On the picture alone the cover at distance 9 drops out with its 0.25, while the one at
    // distance 8 stays with 0.3. The limit for the whole result therefore lies above the limit for
    // a single piece of picture evidence.
    const QList<LocalMatch> alone = find(evidence);
    QStringList found;
    for (const LocalMatch &m : alone)
        found.append(editionOf.key(m.editionId));
    // The order is by falling score, 0.9, 0.45 and 0.3. The print at distance 0 is missing because
    // its revision, 100, differs from the 101 of the evidence.
    EXPECT_EQ(found, (QStringList{"print 0.35", "print 0.5", "dhash 8"}));
    EXPECT_EQ(alone[0].evidence, (QList<std::pair<double, QString>>{{0.9, "Cover image comparison"}}));
    EXPECT_EQ(alone[1].evidence[0].first, 0.4500000000000001);
    EXPECT_EQ(alone[2].evidence[0].first, 0.3);

    // Without a revision in the evidence every print is compared.
    evidence.featureRevision.reset();
    const QList<LocalMatch> anyRevision = find(evidence);
    EXPECT_NE(matchOf(anyRevision, editionOf.value("other revision")), nullptr);
}

TEST_F(CollectionMatcherTest, FeaturesAreKeptPerColumnAsLittleEndianFloats)
{
    const QString hash = hashOf(7);
    owned(release("A", {credit("B")}), {image(hash)}); // its difference hash is kept as it is added
    // With false only a missing difference hash counts, with true a missing print does too. The
    // image has its hash already, so it is listed in the second call alone.
    EXPECT_TRUE(await(matcher.hashesMissingFeatures(false)).isEmpty());
    EXPECT_EQ(await(matcher.hashesMissingFeatures(true)), QStringList{hash});
    // Puts a value into a column that neither save touches. If a save replaced the whole row
    // instead of updating its own columns, this 5 would be lost.
    await(db->execute("UPDATE image_features SET color = 5"));
    // A difference hash uses all 64 bits and is stored as a signed integer, so a negative value
    // has to come back unchanged.
    await(matcher.saveDhash(hash, -2));
    await(matcher.saveFeaturePrint(hash, {1.0f, -0.5f}, 101));
    const SqlRow row = await(db->select("SELECT dhash, feature_print, feature_revision, color FROM image_features")).first();
    EXPECT_EQ(row.at(0).toLongLong(), -2);
    // 1.0f has the bits 3f800000 and -0.5f has bf000000. With the lowest byte first they become
    // 0000803f and 000000bf, whatever the byte order of the machine.
    EXPECT_EQ(row.at(1).toByteArray(), QByteArray::fromHex("0000803f000000bf"));
    EXPECT_EQ(row.at(2).toLongLong(), 101);
    EXPECT_EQ(row.at(3).toLongLong(), 5);
    EXPECT_EQ(featurePrintFromBytes(row.at(1).toByteArray()), (QList<float>{1.0f, -0.5f}));
    EXPECT_TRUE(await(matcher.hashesMissingFeatures(true)).isEmpty());
}

// The features a scan compares are kept between scans; every write that can change them is seen,
// whichever way it reached the database, and writes that cannot leave them in place.
TEST_F(CollectionMatcherTest, KeptCoverFeaturesFollowEveryChangeToWhatTheyComeFrom)
{
    // Asks the cache on the database's own connection and returns the shared object itself, so
    // that callers can tell by its address whether it was built anew.
    const auto kept = [this] { return await(db->run([](DatabaseConnection &c) { return CoverFeatureCache::of(c); })); };
    // Runs the matcher's query directly, past the cache, and turns each row into a line of text. A
    // null becomes "-", which keeps it apart from a stored 0.
    const auto readNow = [this] {
        QStringList lines;
        for (const SqlRow &row : await(db->select(CollectionMatcher::coverFeaturesSql())))
            lines.append(QStringList{row.at(0).toString(), row.at(1).isNull() ? "-" : row.at(1).toString(),
                                     row.at(2).isNull() ? "-" : QString::fromLatin1(row.at(2).toByteArray().toHex()),
                                     row.at(3).isNull() ? "-" : row.at(3).toString()}
                             .join(' '));
        return lines;
    };
    // Must write the same format as readNow, column by column, because the two lists are compared
    // as text. The has flags take the place of the nulls.
    const auto linesOf = [](const CoverFeatures &rows) {
        QStringList lines;
        for (const CoverFeature &f : rows)
            lines.append(QStringList{f.editionId, f.hasDhash ? QString::number(f.dhash) : "-",
                                     f.hasPrint ? QString::fromLatin1(f.print.toHex()) : "-",
                                     f.hasRevision ? QString::number(f.revision) : "-"}
                             .join(' '));
        return lines;
    };

    const QStringList compartment = shelf("s1", "Shelf", {"A"});
    const AddedCopy first = add(release("First", {credit("One")}), inCompartment(compartment[0]), {image(hashOf(1))});
    const AddedCopy second = add(release("Second", {credit("Two")}), inCompartment(compartment[0]), {image(hashOf(2))});
    await(matcher.saveFeaturePrint(hashOf(1), {0.25f, 0.5f}, 3));

    // readAgain says whether the write must lead to a new cache object. The cases run in order on
    // one database and build on one another, so moving or removing one changes what the later ones
    // start from.
    struct Case {
        const char *name;
        std::function<void()> write;
        bool readAgain;
    };
    const QList<Case> cases{
        {"a print saved", [&] { await(matcher.saveFeaturePrint(hashOf(2), {1.0f, 2.0f}, 3)); }, true},
        {"a dhash saved", [&] { await(matcher.saveDhash(hashOf(1), 99)); }, true},
        {"the copy's notes", [&] { await(writer.writeFields("copies", first.copyId, {{"notes", "signed"}})); }, false},
        {"another copy in the compartment, renumbering it",
         [&] { add(release("Third", {credit("Three")}), inCompartment(compartment[0])); }, true},
        {"a copy deleted", [&] { await(writer.softDelete("copies", second.copyId)); }, true},
        {"a cover made a back cover", [&] { await(db->execute("UPDATE images SET kind = 'back' WHERE hash = ?", {hashOf(1)})); }, true},
        {"a front cover written without a notice",
         [&] {
             // Plain SQL goes past the writer, so nothing announces the change. The cache has to
             // notice it from the database itself.
             await(db->execute("INSERT INTO images (id, created_at, updated_at, owner_type, owner_id, hash, kind) "
                               "VALUES ('raw', 0, 0, 'edition', ?, ?, 'front')",
                               {first.editionId, hashOf(3)}));
             await(db->execute("INSERT INTO image_features (hash, dhash) VALUES (?, 5)", {hashOf(3)}));
         },
         true},
        {"a print changed and rolled back",
         [&] {
             // The update does run before the exception undoes it. The rows end as they were, yet
             // the cache is expected to be built anew: here a new object does not mean new
             // content.
             EXPECT_ANY_THROW(await(db->transaction([&](DatabaseConnection &c) {
                 c.execute("UPDATE image_features SET feature_print = x'00000000' WHERE hash = ?", {hashOf(2)});
                 throw std::runtime_error("undone");
             })));
         },
         true},
        {"the edition deleted", [&] { await(writer.softDelete("editions", first.editionId)); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Holding the old object while the write runs matters. Were it released, a new one could
        // be placed at the same address and the comparison below would see no change.
        const std::shared_ptr<const CoverFeatures> before = kept();
        EXPECT_EQ(linesOf(*before), readNow());
        c.write();
        const std::shared_ptr<const CoverFeatures> after = kept();
        // Compares addresses, not content, and so tells whether the cache was rebuilt. The next
        // line compares content, since a rebuilt cache could still be wrong and an untouched one
        // out of date.
        EXPECT_EQ(after != before, c.readAgain);
        EXPECT_EQ(linesOf(*after), readNow());
    }
}

// The owned title index is kept between scans too; a change to a title or to what is owned is seen
// by the next scan, however it was written, and writes that touch neither leave the index in place.
TEST_F(CollectionMatcherTest, KeptTitleIndexFollowsEveryChangeToWhatItComesFrom)
{
    const auto kept = [this] { return await(db->run([](DatabaseConnection &c) { return OwnedTitleIndexCache::of(c); })); };
    // Builds the index straight from the tables, past the cache, as the yardstick for the kept
    // one.
    const auto readNow = [this] { return await(db->run([](DatabaseConnection &c) { return OwnershipLookups::ownedTitleIndex(c); })); };
    // Puts the lines under one another, each 0.2 further down than the last, runs them through the
    // OCR analysis and returns the ids of the editions found. The evidence holds nothing else, so
    // a match here can only come from the text.
    const auto scanFor = [this](const QStringList &lines) {
        ScanEvidence evidence;
        QList<OcrLine> ocr;
        for (const QString &line : lines)
            ocr.append(OcrLine{line, 0.9, 0.1, 0.1 + 0.2 * double(ocr.size())});
        evidence.ocr = analyzeOcr(ocr);
        QStringList found;
        for (const LocalMatch &m : find(evidence))
            found.append(m.editionId);
        return found;
    };

    const AddedCopy ferry = add(release("Night Ferry", {credit("The Lanterns")}), {});
    const AddedCopy train = add(release("Morning Train", {credit("Station Band")}), {});
    // The title belongs to the release and not to the edition, so the cases that write it by SQL
    // need this id.
    const QString trainRelease = await(db->select("SELECT release_id FROM editions WHERE id = ?", {train.editionId}))[0].at(0).toString();
    ASSERT_EQ(scanFor({"Night Ferry", "The Lanterns"}), QStringList{ferry.editionId});

    // scannedLines and found tell what a scan must find once the write is done. The cases build on
    // one another: "the old title is gone" writes nothing and only scans for the title that the
    // case before it replaced.
    struct Case {
        const char *name;
        std::function<void()> write;
        bool readAgain;
        QStringList scannedLines;
        QStringList found;
    };
    const QList<Case> cases{
        {"the copy's notes", [&] { await(writer.writeFields("copies", ferry.copyId, {{"notes", "signed"}})); }, false,
         {"Night Ferry", "The Lanterns"}, {ferry.editionId}},
        {"the title edited",
         [&] { await(repository->updateEditionAndRelease(ferry.editionId, release("Harbour Lights", {credit("The Lanterns")}))); },
         true, {"Harbour Lights", "The Lanterns"}, {ferry.editionId}},
        {"the old title is gone", [] {}, false, {"Night Ferry", "The Lanterns"}, {}},
        {"a title written without a notice",
         [&] { await(db->execute("UPDATE releases SET title_norm = 'evening bus' WHERE id = ?", {trainRelease})); }, true,
         {"Evening Bus", "Station Band"}, {train.editionId}},
        {"a title changed and rolled back",
         [&] {
             // The title is changed and then restored by the failing transaction. A scan must go
             // on finding "Evening Bus", even though the index is built anew.
             EXPECT_ANY_THROW(await(db->transaction([&](DatabaseConnection &c) {
                 c.execute("UPDATE releases SET title_norm = 'night owl' WHERE id = ?", {trainRelease});
                 throw std::runtime_error("undone");
             })));
         },
         true, {"Evening Bus", "Station Band"}, {train.editionId}},
        {"another edition owned", [&] { add(release("Night Owl", {credit("Owls")}), {}); }, true, {"Harbour Lights", "The Lanterns"},
         {ferry.editionId}},
        {"the only copy deleted", [&] { await(writer.softDelete("copies", ferry.copyId)); }, true, {"Harbour Lights", "The Lanterns"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<const QList<TitleIndexEntry>> before = kept();
        EXPECT_EQ(*before, readNow());
        c.write();
        // The scan comes before the cache is asked again, so it is the first reader after the
        // write and has to notice the change by itself.
        EXPECT_EQ(scanFor(c.scannedLines), c.found);
        const std::shared_ptr<const QList<TitleIndexEntry>> after = kept();
        EXPECT_EQ(after != before, c.readAgain);
        EXPECT_EQ(*after, readNow());
    }
}

// The indexer over real stored pictures.
class FeatureIndexerTest : public CollectionMatcherTest {
protected:
    // The set of failures belongs to the process and not to an indexer, so one test's failures
    // would change the order of work in the next. The base class still has to set the language
    // that the reasons are compared in.
    void SetUp() override
    {
        CollectionMatcherTest::SetUp();
        FeatureIndexer::failedInThisProcess().clear();
    }

    // The order of these members matters, since they are built from top to bottom: the store needs
    // the folder's path, and the indexer needs the matcher, the vision service and the store.
    TestFolder folder;
    std::shared_ptr<ImageStore> images = std::make_shared<ImageStore>(folder.path());
    std::shared_ptr<FakeVision> vision = std::make_shared<FakeVision>();
    std::shared_ptr<CollectionMatcher> shared = std::make_shared<CollectionMatcher>(db, repository);
    FeatureIndexer indexer{shared, vision, images};

    // A stored front cover of its own colour; its hash.
    QString storedCover(int n)
    {
        QImage picture(24, 24, QImage::Format_RGB32);
        // The product wraps around at 32 bits and the top byte is then set to opaque. As the
        // factor is odd, different small n keep different lower 24 bits and so different colours:
        // 1 gives FF3779B1 and 2 gives FF6EF362.
        picture.fill(QColor::fromRgb(QRgb(0xFF000000u | quint32(n * 2654435761u))));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return await(images->ingestBytes(bytes, ImageKind::front, ImageSource::photo)).image.hash;
    }

    // Front images as a sync brings them: rows without image features.
    void received(const QStringList &hashes)
    {
        // Written by SQL because adding an image through the collection would create its features
        // row at once, and the indexer would find nothing to do. The row's id is made from the
        // hash, so receive each hash only once.
        for (const QString &hash : hashes)
            await(db->execute("INSERT INTO images (id, created_at, updated_at, owner_type, owner_id, hash, kind) "
                              "VALUES (?, 0, 0, 'edition', 'e1', ?, 'front')",
                              {"img-" + hash, hash}));
    }

    // The condition goes into the SQL text as it stands, so pass fixed text only.
    qint64 countWhere(const QString &condition)
    {
        return count("SELECT COUNT(*) FROM image_features WHERE " + condition);
    }
};

TEST_F(FeatureIndexerTest, ARunIndexesAtMostItsShareAndMissingPicturesUseNoneOfIt)
{
    QStringList covers;
    for (int i = 0; i < FeatureIndexer::perRun + 2; ++i)
        covers.append(storedCover(i + 1));
    for (int i = 0; i < 5; ++i)
        covers.append(hashOf(9000 + i)); // not downloaded yet
    received(covers);

    // A run returns the number of features made, and a cover yields two, a hash and a print. The
    // share counts covers, hence twice perRun; the five pictures that cannot be read take nothing
    // from it.
    EXPECT_EQ(await(indexer.run()), 2 * FeatureIndexer::perRun);
    EXPECT_EQ(countWhere("dhash IS NOT NULL"), FeatureIndexer::perRun);
    EXPECT_EQ(countWhere("feature_print IS NOT NULL"), FeatureIndexer::perRun);
    // The two covers left over give two features each. After that only unreadable pictures remain,
    // and a run makes nothing.
    EXPECT_EQ(await(indexer.run()), 4);
    EXPECT_EQ(await(indexer.run()), 0);
    EXPECT_EQ(countWhere("dhash IS NOT NULL"), FeatureIndexer::perRun + 2);
    // Matches the made-up hashes by their leading zeros: a picture that is not there must not get
    // a row, or it would no longer count as missing once it arrives.
    EXPECT_EQ(countWhere("hash LIKE '00000000%'"), 0);

    // The stored dhash is the image store's own.
    const QString first = covers.first();
    const SqlRow row = await(db->select("SELECT dhash FROM image_features WHERE hash = ?", {first})).first();
    const std::optional<QByteArray> bytes = await(images->read(first));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(row.at(0).toLongLong(), differenceHashOfBytes(*bytes));
}

// Read a few at a time, a run's share spans many pages and those that failed still wait until
// every page has been read.
TEST_F(FeatureIndexerTest, AShareReadOverManyPagesKeepsFailuresLast)
{
    // The last argument makes the indexer read 4 rows at a time, so that one share has to be put
    // together from many pages.
    FeatureIndexer paged{shared, vision, images, 4};
    QStringList bad;
    for (int i = 0; i < 3; ++i)
        bad.append(storedCover(1000 + i));
    received(bad);
    for (const QString &hash : bad)
        vision->failingFiles.append(hash + ".jpg");
    EXPECT_EQ(await(paged.run()), 3); // their hashes, no print
    EXPECT_EQ(FeatureIndexer::failedInThisProcess(), QSet<QString>(bad.begin(), bad.end()));

    QStringList covers;
    for (int i = 0; i < FeatureIndexer::perRun + 2; ++i)
        covers.append(storedCover(i + 1));
    for (int i = 0; i < 5; ++i)
        covers.append(hashOf(9000 + i)); // not downloaded yet
    received(covers);

    vision->calls.clear();
    // The three failed covers still lack a print, but they must wait while new covers fill the
    // share. The run therefore makes two features for each of perRun new covers.
    EXPECT_EQ(await(paged.run()), 2 * FeatureIndexer::perRun);
    EXPECT_EQ(vision->calls.size(), FeatureIndexer::perRun);
    // As a set the calls are as many as in the list, so no cover was described twice when the
    // reading went from one page to the next.
    EXPECT_EQ(QSet<QString>(vision->calls.begin(), vision->calls.end()).size(), FeatureIndexer::perRun);
    for (const QString &hash : bad)
        EXPECT_FALSE(vision->calls.contains("print:" + hash + ".jpg"));

    vision->calls.clear();
    // Two new covers are left, with two features each. The three failed ones are tried again and
    // fail again, so they add to the five calls but not to the count.
    EXPECT_EQ(await(paged.run()), 4);
    ASSERT_EQ(vision->calls.size(), 5);
    // Skips the calls for the two new covers. The rest is sorted because only the place of the
    // failed covers after the new ones is fixed, not their order among themselves.
    QStringList last = vision->calls.mid(2);
    last.sort();
    QStringList expected;
    for (const QString &hash : bad)
        expected.append("print:" + hash + ".jpg");
    expected.sort();
    EXPECT_EQ(last, expected);
    // The failed covers count here, as their hash needs no vision service: perRun + 2 new ones and
    // 3 failed ones. The prints in the next line lack those 3.
    EXPECT_EQ(countWhere("dhash IS NOT NULL"), FeatureIndexer::perRun + 5);
    EXPECT_EQ(countWhere("feature_print IS NOT NULL"), FeatureIndexer::perRun + 2);
}

TEST_F(FeatureIndexerTest, OneRunAtATimeAndFailuresComeLastNextTime)
{
    const QString good = storedCover(1);
    const QString bad = storedCover(2);
    received({bad, good});
    vision->failingFiles = {bad + ".jpg"};

    // Deliberately not awaited, so that the run is still going on when the second one is asked
    // for. That one returns 0 instead of waiting or doing the work twice.
    auto first = indexer.run();
    EXPECT_TRUE(indexer.isRunning());
    EXPECT_EQ(await(indexer.run()), 0);
    EXPECT_EQ(await(std::move(first)), 3); // two hashes, one print
    EXPECT_FALSE(indexer.isRunning());
    EXPECT_TRUE(FeatureIndexer::failedInThisProcess().contains(bad));

    // A newer cover is described before the one that failed.
    const QString newer = storedCover(3);
    received({newer});
    vision->calls.clear();
    // The new cover gives a hash and a print. The failed one is tried once more after it and adds
    // nothing.
    EXPECT_EQ(await(indexer.run()), 2);
    EXPECT_EQ(vision->calls, (QStringList{"print:" + newer + ".jpg", "print:" + bad + ".jpg"}));

    // Without feature prints only the hashes are made.
    vision->caps.featurePrint = false;
    received({storedCover(4)});
    // Only the new cover's hash is made. The cover whose print failed has its hash already, so
    // there is nothing left to do for it.
    EXPECT_EQ(await(indexer.run()), 1);
}
