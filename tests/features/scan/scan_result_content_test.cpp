// The result screen's content from a scan state and a filter text, and the hit rows as results
// stream in.
#include "features/scan/scan_candidate_rows.h"
#include "features/scan/scan_result_content.h"

#include "l10n/l10n_lookup.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// The expected headings and messages below are English literals, so the language must be set
// before any content is built.
class ScanResultContentTest : public ::testing::Test {
protected:
    void SetUp() override { setCurrentL10n(lookupAppLocalizations(QStringLiteral("en"))); }
};

// All hits share the artist "The Lanterns", which a filter case below searches for. The label is
// assigned only when given, so a hit without one keeps the field unset instead of holding an empty
// text.
IdentifiedCandidate hit(const QString &id, const QString &title, double score, const QString &label = {})
{
    IdentifiedCandidate c;
    c.candidate.source = MetadataSource::discogs;
    c.candidate.id = id;
    c.candidate.title = title;
    c.candidate.artist = QStringLiteral("The Lanterns");
    if (!label.isEmpty())
        c.candidate.label = label;
    c.score = score;
    return c;
}

// Builds a finished search. The errors and the answered flag are independent, so a case can have
// hits together with errors, or errors with no service having answered at all.
ScanSessionState withHits(QList<IdentifiedCandidate> hits, QStringList errors = {}, bool answered = true)
{
    ScanSessionState state;
    IdentificationResult result;
    result.candidates = std::move(hits);
    result.errors = std::move(errors);
    result.anyProviderAnswered = answered;
    result.complete = true;
    state.identification = result;
    return state;
}

// Only the path is filled in; the tests using it depend on whether a photo exists, not on its
// contents.
ProcessedPhoto photo(const QString &path)
{
    ProcessedPhoto p;
    p.path = path;
    return p;
}

} // namespace

TEST_F(ScanResultContentTest, TheFilterNarrowsTheTilesWhileTheHeadingCountsThemAll)
{
    const ScanSessionState two = withHits({hit("1", "Harbour Lights", 0.7, "Amiga"), hit("2", "Night Ferry", 0.65, "Eterna")});
    struct Case {
        const char *name;
        QString filter;
        // Indexes into the unfiltered hit list, not into the visible tiles.
        QList<int> positions;
        QString noMatch;
    };
    // Matching ignores case, so "eterna" finds the label "Eterna". The words of a filter may match
    // in different fields: in "ferry lanterns" the first is in the title of the second hit and the
    // other in its artist. The first hit has the same artist but no "ferry", so it drops out.
    const QList<Case> cases{
        {"empty keeps all", "", {0, 1}, ""},
        {"blank keeps all", "   ", {0, 1}, ""},
        {"the second only: its position stays 1", "eterna", {1}, ""},
        {"words from two fields", "ferry lanterns", {1}, ""},
        {"nothing", "polka", {}, "No result matches “polka”."},
        {"the no-match line quotes the trimmed text", "  polka ", {}, "No result matches “polka”."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScanResultContent content = scanResultContent(two, c.filter);
        EXPECT_EQ(content.positions, c.positions);
        EXPECT_EQ(content.noMatch, c.noMatch);
        // The heading still says 2 when the filter leaves one tile or none.
        EXPECT_EQ(content.heading, "Possible releases (2)");
        EXPECT_TRUE(content.filterShown);
    }
    // One hit: no filter field. None: "No results", no no-match line even with a filter.
    EXPECT_FALSE(scanResultContent(withHits({hit("1", "Harbour Lights", 0.9)}), {}).filterShown);
    // With no hits the filter has nothing to narrow, so "No results" stands alone and the "polka"
    // line is left out.
    const ScanResultContent none = scanResultContent(withHits({}), QStringLiteral("polka"));
    EXPECT_EQ(none.heading, "No results");
    EXPECT_FALSE(none.filterShown);
    EXPECT_EQ(none.noMatch, "");
}

TEST_F(ScanResultContentTest, TheAmbiguityHintAndTheServiceCard)
{
    struct Case {
        const char *name;
        ScanSessionState state;
        bool ambiguous;
        QString serviceTitle;
    };
    // A single hit is sure from 0.6 and unsure at 0.59. With two hits the gap counts: 0.8 against
    // 0.7 is a clear lead, while 0.8 against 0.75 is too close to call. The last two rows differ
    // in the answered flag, which decides whether the card speaks of some services or of the whole
    // search.
    const QList<Case> cases{
        {"one sure hit", withHits({hit("1", "A", 0.6)}), false, ""},
        {"one unsure hit", withHits({hit("1", "A", 0.59)}), true, ""},
        {"a clear lead", withHits({hit("1", "A", 0.8), hit("2", "B", 0.7)}), false, ""},
        {"two close", withHits({hit("1", "A", 0.8), hit("2", "B", 0.75)}), true, ""},
        {"no hits: no hint", withHits({}), false, ""},
        {"some answered", withHits({hit("1", "A", 0.9)}, {"Discogs is not set up"}), false, "Not all services reachable"},
        {"none answered", withHits({}, {"Offline"}, false), false, "Online search not possible"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScanResultContent content = scanResultContent(c.state, {});
        EXPECT_EQ(content.ambiguous, c.ambiguous);
        EXPECT_EQ(content.serviceTitle, c.serviceTitle);
    }
}

TEST_F(ScanResultContentTest, TheEvidenceCardsFactsAndActions)
{
    ScanSessionState typed;
    typed.textQuery = QStringLiteral("  harbour lights ");
    ScanEvidence evidence;
    // Four title lines and three catalogue numbers are one more than the card shows of each, so
    // the cuts to three and two become visible.
    evidence.ocr.titleLines = {"ONE", "TWO", "THREE", "FOUR"};
    evidence.ocr.catalogNumbers = {"AB 1", "AB 2", "AB 3"};
    evidence.ocr.label = QStringLiteral("AMIGA");
    // The code sits only in the text read from the photo; the evidence's own barcode field stays
    // unset, so the facts have to fall back to this list.
    evidence.ocr.barcodes = {QStringLiteral("4006381333931")};
    ScanSessionState read;
    read.evidence = evidence;
    read.front = photo("front.jpg");
    // A copy that differs from the front-only state just by its back photo, which isolates the
    // rule for offering to add a back.
    ScanSessionState both = read;
    both.back = photo("back.jpg");
    ScanSessionState typedCode;
    typedCode.barcode = QStringLiteral("4006381333931");
    // A typed code arrives with evidence but without any photo or text read from one.
    typedCode.evidence = ScanEvidence{.barcode = QStringLiteral("4006381333931")};

    const RecognizedFacts fromPhoto = recognizedFacts(read);
    EXPECT_EQ(fromPhoto.barcode, "4006381333931"); // the first read from the text
    EXPECT_EQ(fromPhoto.titleLines, QStringList({"ONE", "TWO", "THREE"}));
    EXPECT_EQ(fromPhoto.catalogNumbers, QStringList({"AB 1", "AB 2"}));
    EXPECT_EQ(fromPhoto.label, "AMIGA");
    EXPECT_FALSE(fromPhoto.nothingRecognized);
    EXPECT_TRUE(fromPhoto.adoptAsIs);
    EXPECT_TRUE(fromPhoto.addBack);
    EXPECT_FALSE(recognizedFacts(both).addBack); // gone once a back exists

    // Typed text is trimmed and counts as something recognised by itself. Using the result as is
    // still needs evidence, and adding a back needs a front photo; this state has neither.
    const RecognizedFacts fromText = recognizedFacts(typed);
    EXPECT_EQ(fromText.textQuery, "harbour lights");
    EXPECT_FALSE(fromText.nothingRecognized);
    EXPECT_FALSE(fromText.adoptAsIs); // no evidence yet
    EXPECT_FALSE(fromText.addBack);

    EXPECT_EQ(recognizedFacts(typedCode).barcode, "4006381333931");
    EXPECT_TRUE(recognizedFacts(typedCode).adoptAsIs);

    // Here the evidence exists but is empty, unlike the typed search, which has none. Both flags
    // are needed to tell the two apart.
    const RecognizedFacts nothing = recognizedFacts(ScanSessionState{.evidence = ScanEvidence{}});
    EXPECT_TRUE(nothing.nothingRecognized);
    EXPECT_FALSE(nothing.adoptAsIs); // "Use as is" is absent when nothing was recognised
}

TEST_F(ScanResultContentTest, StreamedHitsAddRowsAndKeepTheRowsShown)
{
    ScanCandidateRows rows;
    // The spies are attached before the first show so that they count from the empty list onwards.
    // Resets are what the model should avoid while results merely stream in.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    // Goes the same way as the screen's data: the content picks the positions for a filter, and
    // the rows take the full hit list along with them. It dereferences the identification, so it
    // needs a state that has one, as withHits provides.
    const auto show = [&rows](const ScanSessionState &state, const QString &filter, const QHash<QString, Ownership> &owned = {}) {
        rows.show(state.identification->candidates, scanResultContent(state, filter).positions, owned);
    };
    const IdentifiedCandidate a = hit("1", "Harbour Lights", 0.9, "Amiga");
    const IdentifiedCandidate b = hit("2", "Night Ferry", 0.5, "Eterna");
    const IdentifiedCandidate c = hit("3", "Ferry Songs", 0.4, "Eterna");

    show(withHits({a}), {});
    show(withHits({a, b}), {}); // a slower catalogue adds a hit at the end
    // One insertion for the first hit and one for the second; even filling the empty list is no
    // reset.
    EXPECT_EQ(inserts.count(), 2);
    EXPECT_EQ(resets.count(), 0);
    // Ownership found later changes the row in place.
    show(withHits({a, b}), {}, {{b.candidate.key(), Ownership{.exact = true, .copies = 3}}});
    // Stops the test here if nothing was signalled, since the next line reads the first entry of
    // the spy. Ownership is looked up by the hit's key, so only row 1 changes.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).value<QModelIndex>().row(), 1);
    EXPECT_TRUE(rows.data(rows.index(1), ScanCandidateRows::CandidateRole).toMap().contains("owned"));
    EXPECT_FALSE(rows.data(rows.index(0), ScanCandidateRows::CandidateRole).toMap().contains("owned"));

    // Under a filter the tiles keep the position of their hit in the full list.
    show(withHits({a, b, c}), QStringLiteral("eterna"));
    // The filter removes "Harbour Lights", so rows 0 and 1 now stand for hits 1 and 2 of the full
    // list. The list no longer starts with the row shown before, which costs the first reset.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.data(rows.index(0), ScanCandidateRows::PositionRole), 1);
    EXPECT_EQ(rows.data(rows.index(1), ScanCandidateRows::PositionRole), 2);
    EXPECT_EQ(rows.data(rows.index(1), ScanCandidateRows::KeyRole), "discogs:3");
    EXPECT_EQ(resets.count(), 1);
    // A new ranking that moves a hit up rebuilds the rows.
    show(withHits({c, a, b}), {});
    // The third hit now leads, so adding at the end cannot reach the new order and the model
    // resets a second time.
    EXPECT_EQ(rows.data(rows.index(0), ScanCandidateRows::KeyRole), "discogs:3");
    EXPECT_EQ(resets.count(), 2);
}
