/*
 * Checks how a scan's barcode, catalogue numbers and cover text become catalogue searches, and how
 * the hits are merged, scored and streamed. Most tests script two fake catalogues by query text,
 * run the service and read back the recorded calls as well as the results. The searches go in
 * stages, barcode first, then catalogue numbers, then text, and a good enough answer spares the
 * later ones. A run delivers partial results as the catalogues answer and a final one marked
 * complete; the plain identify call awaits a single result. The last test runs the real clients
 * against a local stub server.
 */
#include "services/scan/identification_service.h"

#include "services/metadata/catalog_test_support.h"
#include "services/scan/scan_fakes.h"

#include "support/await.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

const QString code = QStringLiteral("4006381333931");

// The front lines go through the real OCR analysis, so which of them becomes title, artist, label
// or catalogue number is decided there and not by the test.
ScanEvidence evidenceOf(const QStringList &front, std::optional<QString> barcode = std::nullopt,
                        std::optional<MediaType> media = std::nullopt)
{
    ScanEvidence e;
    e.ocr = analyzeOcr(linesOf(front));
    e.barcode = barcode;
    e.preferredMedia = media;
    return e;
}

class IdentificationTest : public ::testing::Test {
protected:
    void SetUp() override { setCurrentL10n(lookupAppLocalizations(QStringLiteral("en"))); }

    std::shared_ptr<FakeCatalog> discogs = std::make_shared<FakeCatalog>(MetadataSource::discogs);
    std::shared_ptr<FakeCatalog> musicBrainz = std::make_shared<FakeCatalog>(MetadataSource::musicBrainz);
    IdentificationService service{{discogs, musicBrainz}};

    // Every result of a run, in order.
    QList<IdentificationResult> results(const ScanEvidence &evidence)
    {
        // An empty optional marks the end of the stream, after the complete result. A fault in a
        // catalogue is thrown out of next() and would end this loop with an exception.
        IdentificationStream stream = service.identifyProgressively(evidence);
        QList<IdentificationResult> all;
        while (auto result = await(stream.next()))
            all.append(*result);
        return all;
    }
};

// Works on its own copy and replaces the barcodes it had, so the caller's candidate stays without
// one and can be used in other scripts.
MetadataCandidate withBarcode(MetadataCandidate c, const QString &barcode)
{
    c.barcodes = {barcode};
    return c;
}

} // namespace

TEST_F(IdentificationTest, StagesStopWhereThePartSays)
{
    const MetadataCandidate ferry = hit(MetadataSource::discogs, "1", "Night Ferry", "Harbour Lights");
    // A barcode that brings hits: no catalogue-number or text search.
    discogs->script.insert("barcode:" + code, Answer::hits({withBarcode(ferry, "4 006381 333931")}));
    const ScanEvidence full = evidenceOf({"Night Ferry", "Harbour Lights", "HR 1001"}, code);
    await(service.identify(full));
    EXPECT_EQ(discogs->calls, QStringList{"barcode:" + code});
    // This catalogue found nothing under the barcode, yet it is not asked for anything else
    // either: a hit in one catalogue ends the later stages for both.
    EXPECT_EQ(musicBrainz->calls, QStringList{"barcode:" + code});

    // Without a barcode both catalogue numbers are asked although the first brings a hit, then the
    // text; the well-supported hit ends the text search after its first query.
    discogs->calls.clear();
    discogs->script.insert("catno:HR 1001", Answer::hits({ferry}));
    await(service.identify(evidenceOf({"Night Ferry", "Harbour Lights", "HR 1001", "HR 1002"})));
    EXPECT_EQ(discogs->calls, (QStringList{"catno:HR 1001", "catno:HR 1002", "text:Night Ferry Harbour Lights"}));

    // Without such a hit both text queries are asked.
    discogs->calls.clear();
    // The text contains no catalogue number, so the scripted hit for HR 1001 does not come into
    // play. The first text query joins title and artist, the second uses the title alone.
    await(service.identify(evidenceOf({"Night Ferry", "Harbour Lights"})));
    EXPECT_EQ(discogs->calls, (QStringList{"text:Night Ferry Harbour Lights", "text:Night Ferry"}));

    // A barcode without hits lets the text search run.
    discogs->calls.clear();
    // A barcode without a script is needed here, since the usual one still brings the hit scripted
    // at the start of the test.
    await(service.identify(evidenceOf({"Night Ferry", "Harbour Lights"}, QStringLiteral("5099902894423"))));
    EXPECT_EQ(discogs->calls,
              (QStringList{"barcode:5099902894423", "text:Night Ferry Harbour Lights", "text:Night Ferry"}));
}

TEST_F(IdentificationTest, ALabelSearchOfTheRightLabelMakesThePlainSearchUnneeded)
{
    MetadataCandidate amiga = hit(MetadataSource::discogs, "9", "Am Fenster", "City");
    amiga.label = QStringLiteral("AMIGA");
    // The part after the bar is the label that the search was limited to. "AMIGA" from the cover
    // has become that label and is no longer part of the search words.
    discogs->script.insert("text:Am Fenster City|AMIGA", Answer::hits({amiga}));
    const ScanEvidence evidence = evidenceOf({"AMIGA", "Am Fenster", "City"});
    const IdentificationResult result = await(service.identify(evidence));
    EXPECT_EQ(discogs->calls, QStringList{"text:Am Fenster City|AMIGA"});
    ASSERT_EQ(result.candidates.size(), 1);
    EXPECT_TRUE(result.candidates[0].reasons.contains("Label AMIGA"));

    // A label hit of another label: the plain search follows and the other label costs 20 %.
    discogs->calls.clear();
    amiga.label = QStringLiteral("Eterna");
    discogs->script.insert("text:Am Fenster City|AMIGA", Answer::hits({amiga}));
    const IdentificationResult other = await(service.identify(evidence));
    EXPECT_EQ(discogs->calls, (QStringList{"text:Am Fenster City|AMIGA", "text:Am Fenster|AMIGA", "text:Am Fenster City"}));
    // Two pieces of evidence, 0.5 and 0.6, leave 0.5 * 0.4 = 0.2 open, which gives 0.8. The factor
    // of 0.8 for the other label then makes it 0.64.
    const double pairs = 1 - (1 - 0.5) * (1 - 0.6); // text search at support 1, cover text
    EXPECT_NEAR(other.candidates[0].score, pairs * 0.8, 1e-12);
}

TEST_F(IdentificationTest, ScoresCombineEvidenceAndPenaltiesAsThePartsExamplesSay)
{
    MetadataCandidate ferry = withBarcode(hit(MetadataSource::discogs, "1", "Night Ferry", "Harbour Lights"), code);
    // This hit carries the scanned barcode but is a CD, while the scan asks for vinyl. Its 0.95 is
    // cut to 0.95 * 0.85 = 0.8075.
    MetadataCandidate cd = withBarcode(hit(MetadataSource::discogs, "2", "Other", "Nobody"), code);
    cd.mediaType = MediaType::cd;
    // Found by the barcode search although it carries another barcode, and its medium shows only
    // in the format text. It ends at 0.8 * 0.7 = 0.56, behind the other two.
    MetadataCandidate tape = withBarcode(hit(MetadataSource::discogs, "3", "Tape", "Nobody"), "0000");
    tape.formatText = QStringLiteral("Cassette, Album");
    discogs->script.insert("barcode:" + code, Answer::hits({ferry, cd, tape}));
    const IdentificationResult result = await(service.identify(evidenceOf({"Night Ferry", "Harbour Lights"}, code, MediaType::vinyl)));
    ASSERT_EQ(result.candidates.size(), 3);
    EXPECT_NEAR(result.candidates[0].score, 1 - 0.05 * 0.4, 1e-12); // 0.98
    EXPECT_EQ(result.candidates[0].reasons, (QStringList{"Barcode (Discogs)", "Text on the cover"}));
    EXPECT_NEAR(result.candidates[1].score, 0.95 * 0.85, 1e-12);
    EXPECT_NEAR(result.candidates[2].score, 0.8 * 0.7, 1e-12);
    EXPECT_TRUE(result.complete);
    EXPECT_TRUE(result.anyProviderAnswered);

    // Catalogue number and text search of one release: both pairs and the cover's own evidence.
    MetadataCandidate numbered = hit(MetadataSource::musicBrainz, "m1", "Night Ferry", "Harbour Lights");
    numbered.catalogNumber = QStringLiteral("HR-1001");
    musicBrainz->script.insert("catno:HR 1001", Answer::hits({numbered}));
    musicBrainz->script.insert("text:Night Ferry Harbour Lights", Answer::hits({numbered}));
    // Only MusicBrainz has scripts for these queries, so one candidate comes back. Four pieces of
    // evidence leave 0.4, 0.5, 0.4 and 0.4 open, together 0.032, and the score is 0.968. The four
    // reasons name them: two searches and two comparisons with the cover.
    const IdentificationResult both = await(service.identify(evidenceOf({"Night Ferry", "Harbour Lights", "HR 1001"})));
    ASSERT_EQ(both.candidates.size(), 1);
    EXPECT_NEAR(both.candidates[0].score, 1 - 0.4 * 0.5 * 0.4 * 0.4, 1e-12);
    EXPECT_EQ(both.candidates[0].reasons, (QStringList{"Catalog number HR 1001 (MusicBrainz)", "Cover text (MusicBrainz)",
                                                       "Text on the cover", "Catalog number"}));
}

TEST_F(IdentificationTest, HitsMergeByKeyAndErrorsAreListedOnce)
{
    const MetadataCandidate a = hit(MetadataSource::discogs, "1", "Night Ferry", "Harbour Lights");
    // Has the same id as the Discogs hit, but the key includes the source, so the two must not be
    // merged.
    const MetadataCandidate b = hit(MetadataSource::musicBrainz, "1", "Night Ferry", "Harbour Lights");
    discogs->script.insert("catno:HR 1001", Answer::hits({a}));
    discogs->script.insert("catno:HR 1002", Answer::hits({a}));
    musicBrainz->script.insert("catno:HR 1001", Answer::hits({b}));
    const IdentificationResult merged = await(service.identify(evidenceOf({"HR 1001", "HR 1002"})));
    ASSERT_EQ(merged.candidates.size(), 2); // one per catalogue
    // Both hits rest on the same kind of evidence, so the test looks for the Discogs one instead
    // of relying on their order.
    const IdentifiedCandidate &fromDiscogs = merged.candidates[0].candidate.source == MetadataSource::discogs
                                                 ? merged.candidates[0]
                                                 : merged.candidates[1];
    // The same release found under two numbers becomes one candidate that keeps both reasons.
    EXPECT_EQ(fromDiscogs.reasons, (QStringList{"Catalog number HR 1001 (Discogs)", "Catalog number HR 1002 (Discogs)"}));

    discogs->script.insert("barcode:" + code, Answer::error("Discogs token invalid"));
    musicBrainz->script.insert("barcode:" + code, Answer::hits({b}));
    // An error in one catalogue is listed in the result and does not stop the run: the other
    // catalogue's hit still comes through.
    const IdentificationResult oneError = await(service.identify(evidenceOf({}, code)));
    EXPECT_EQ(oneError.errors, QStringList{"Discogs token invalid"});
    ASSERT_EQ(oneError.candidates.size(), 1);
    EXPECT_EQ(oneError.candidates[0].candidate.key(), "musicBrainz:1");

    musicBrainz->script.insert("barcode:" + code, Answer::error("Discogs token invalid"));
    // Both catalogues now fail with the same words, which are listed once. As neither gave an
    // answer, anyProviderAnswered has to be false.
    const IdentificationResult same = await(service.identify(evidenceOf({}, code)));
    EXPECT_EQ(same.errors, QStringList{"Discogs token invalid"});
    EXPECT_FALSE(same.anyProviderAnswered);
}

TEST_F(IdentificationTest, PartialResultsStreamAsEachCatalogueAnswersAndWaitForTheirListener)
{
    discogs->script.insert("barcode:" + code, Answer::hits({hit(MetadataSource::discogs, "1", "A", "X")}, 80ms));
    musicBrainz->script.insert("barcode:" + code, Answer::hits({hit(MetadataSource::musicBrainz, "2", "B", "Y")}, 10ms));
    const QList<IdentificationResult> all = results(evidenceOf({}, code));
    // One partial result for each catalogue's answer and then the final one. The second partial
    // already holds both hits; only the complete flag sets the last one apart.
    ASSERT_EQ(all.size(), 3);
    EXPECT_FALSE(all[0].complete);
    EXPECT_EQ(all[0].candidates.size(), 1);
    EXPECT_EQ(all[0].candidates[0].candidate.key(), "musicBrainz:2"); // the faster one first
    EXPECT_FALSE(all[1].complete);
    EXPECT_EQ(all[1].candidates.size(), 2);
    EXPECT_TRUE(all[2].complete);

    // A listener that comes after the run ended still gets everything.
    IdentificationStream late = service.identifyProgressively(evidenceOf({}, code));
    // Waits well beyond the slower answer's 80 ms while events go on being handled, so the run is
    // over before the first next(). Its three results must have been kept until then.
    QTest::qWait(200);
    int count = 0;
    while (await(late.next()))
        ++count;
    EXPECT_EQ(count, 3);
}

TEST_F(IdentificationTest, AFaultEndsTheRunAfterTheStepsOtherCalls)
{
    // A fault is unlike the scripted errors elsewhere: it is not listed in the result but thrown
    // as a logic_error.
    discogs->script.insert("barcode:" + code, Answer::fault());
    musicBrainz->script.insert("barcode:" + code, Answer::hits({hit(MetadataSource::musicBrainz, "2", "B", "Y")}, 20ms));
    IdentificationStream stream = service.identifyProgressively(evidenceOf({}, code));
    // The other catalogue answers 20 ms later, and its hit is still delivered. The exception comes
    // only with the next call, once the step's calls have all ended.
    const std::optional<IdentificationResult> partial = await(stream.next());
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->complete);
    EXPECT_THROW(await(stream.next()), std::logic_error);
    EXPECT_THROW(await(service.identify(evidenceOf({}, code))), std::logic_error);
}

TEST_F(IdentificationTest, WithoutACatalogueTheOnlyResultIsAnEmptyFinalOne)
{
    IdentificationService nobody{{std::make_shared<FakeCatalog>(MetadataSource::discogs, false)}};
    IdentificationStream stream = nobody.identifyProgressively(evidenceOf({"Night Ferry"}, code));
    // With no usable catalogue there is no partial result: one result without candidates or
    // errors, then the end of the stream. A listener can therefore count on getting at least one.
    const std::optional<IdentificationResult> only = await(stream.next());
    ASSERT_TRUE(only);
    EXPECT_EQ(*only, (IdentificationResult{{}, {}, false, true}));
    EXPECT_FALSE(await(stream.next()));
}

TEST_F(IdentificationTest, TheBestThirtyAreKept)
{
    QList<MetadataCandidate> many;
    // The hits differ only in their id, which keeps them from being merged, so the drop from 40 to
    // 30 comes from the limit alone.
    for (int i = 0; i < 40; ++i)
        many.append(hit(MetadataSource::discogs, QString::number(i), "T", "A"));
    discogs->script.insert("barcode:" + code, Answer::hits(many));
    EXPECT_EQ(await(service.identify(evidenceOf({}, code))).candidates.size(), 30);
}

TEST(IdentificationResultTest, AmbiguityFollowsTheBestTwoScores)
{
    const auto result = [](QList<double> scores) {
        IdentificationResult r;
        for (double s : scores)
            r.candidates.append(IdentifiedCandidate{{}, s, {}});
        return r.isUnambiguous();
    };
    EXPECT_FALSE(result({}));
    // A single candidate needs 0.6. With two, the best also needs a clear lead: 0.05 is too little
    // and 0.15 is enough, while a lead of 0.35 does not help a best score of 0.55.
    EXPECT_TRUE(result({0.6}));
    EXPECT_FALSE(result({0.59}));
    EXPECT_FALSE(result({0.7, 0.65}));
    EXPECT_TRUE(result({0.8, 0.65}));
    EXPECT_FALSE(result({0.55, 0.2}));
}

// The real catalogue clients against the local catalogue stub.
class IdentificationOverHttpTest : public CatalogTest {};

TEST_F(IdentificationOverHttpTest, ABarcodeScanFindsTheReleaseInBothCatalogues)
{
    stub.setDefault("GET", "/database/search", StubResponse::file("discogs/search.json"));
    stub.setDefault("GET", "/ws/2/release", StubResponse::file("musicbrainz/search.json"));
    auto discogsClient = std::make_shared<DiscogsProvider>(discogs());
    auto musicBrainzClient = std::make_shared<MusicBrainzProvider>(musicBrainz());
    IdentificationService service{{discogsClient, musicBrainzClient}};
    // The barcode is the only evidence, so no text or catalogue number can raise a score above the
    // barcode's 0.95, and one request to each catalogue is all that is expected.
    ScanEvidence evidence;
    evidence.barcode = QStringLiteral("4006381333142");
    const IdentificationResult result = await(service.identify(evidence));
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join(", ").toStdString();
    ASSERT_GE(result.candidates.size(), 2);
    // Equal scores: the catalogue's own relevance decides.
    EXPECT_EQ(result.candidates[0].candidate.source, MetadataSource::musicBrainz);
    EXPECT_NEAR(result.candidates[0].score, 0.95, 1e-12);
    EXPECT_EQ(result.candidates[1].candidate.key(), "discogs:1234567");
    EXPECT_NEAR(result.candidates[1].score, 0.95, 1e-12);
    EXPECT_EQ(result.candidates[1].reasons, QStringList{"Barcode (Discogs)"});
    EXPECT_EQ(stub.requestsTo("/database/search").size(), 1);
    EXPECT_EQ(stub.requestsTo("/ws/2/release").size(), 1);
}
