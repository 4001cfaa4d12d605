/*
 * Pins down how recognised text lines become catalogue numbers, barcodes, a label, title lines,
 * search queries and a support score. The extractors and the label check take plain strings, while
 * analyzeOcr takes OcrLine values and combines those readings with a choice of titles by height
 * and position. Its result then feeds searchQueries and ocrSupport, so a changed title rule also
 * shows in the queries and scores. Expected values are exact, including order and spelling.
 */
#include "services/scan/ocr_parser.h"

#include "services/scan/scan_fakes.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// The lines share the height 0.05, so only their rising y separates them and titles come out in
// the order given here.
QList<OcrLine> lines(const QStringList &texts)
{
    return test::linesOf(texts, 0.05);
}

// One row of the catalogue number table; loose is handed on as the second argument of
// extractCatalogNumbers, and name is printed when the row fails.
struct CatalogCase {
    const char *name;
    QStringList lines;
    bool loose;
    QStringList expected;
};

} // namespace

TEST(OcrParser, CatalogNumbersFollowTheirPatternsAndExclusions)
{
    // Several rows work in pairs: X1975 gives nothing but ABC 1975 passes, so 1975 alone does not
    // rule a number out, and LP 123 is refused while 2LP 4711 stays. Loose reading splits six
    // digits as one, two and three, so 855123 becomes 8 55 123. XYZ 8 55 123 adds no entry of its
    // own once 8 55 123 is listed.
    const QList<CatalogCase> cases = {
        {"month and year", {"MAI 1975"}, false, {}},
        {"short year", {"X1975"}, false, {}},
        {"plain prefix", {"ABC 1975"}, false, {"ABC 1975"}},
        {"excluded prefix", {"LP 123"}, false, {}},
        {"umlaut month is a whole word", {"MÄRZ 1975"}, false, {}},
        {"short umlaut month", {"MÄR 1975"}, false, {}},
        {"sharp s is upper-cased in full", {"straße 12345"}, false, {"STRASSE 12345"}},
        {"four and three digits", {"Cat 2630 123"}, false, {"2630 123"}},
        {"strict GDR number", {"8 55 123"}, false, {"8 55 123"}},
        {"loose GDR number", {"855 123"}, true, {"8 55 123"}},
        {"loose run of digits", {"855123"}, true, {"8 55 123"}},
        {"label prefix adds nothing more", {"855 123", "AMIGA 8 55 123"}, true, {"8 55 123"}},
        {"listed tail is not repeated", {"855 123", "XYZ 8 55 123"}, true, {"8 55 123"}},
        {"too few digits", {"AB 12"}, false, {}},
        {"digit-first prefix may be excluded word", {"2LP 4711"}, false, {"2LP 4711"}},
        {"distinct and in order", {"SHZE 142", "PL 25049", "SHZE 142"}, false, {"SHZE 142", "PL 25049"}},
    };
    for (const CatalogCase &c : cases)
        EXPECT_EQ(extractCatalogNumbers(c.lines, c.loose), c.expected) << c.name;
}

TEST(OcrParser, BarcodesNeedTwelveOrThirteenDigitsWithTheirCheckDigit)
{
    // Spaces are dropped before the check: 400638133393 weighted 1, 3, 1, 3 and so on sums to 89,
    // so the last digit must be 1. The same code ending in 2 is refused below.
    EXPECT_EQ(extractBarcodes({"4 006381 333931"}), QStringList{"4006381333931"});
    EXPECT_EQ(extractBarcodes({"0 36000 29145 2"}), QStringList{"0036000291452"}); // UPC-A gets a leading 0
    EXPECT_EQ(extractBarcodes({"4 006381 333932"}), QStringList());
    EXPECT_EQ(extractBarcodes({"4006381333931", "4006381333931"}), QStringList{"4006381333931"});
    EXPECT_EQ(extractBarcodes({"12345678"}), QStringList()); // eight digits are not read from text
}

TEST(OcrParser, LabelsOfTheStateLabelsAndTheirConfirmation)
{
    EXPECT_EQ(detectRecordLabel({"Amiga", "Some Band"}), QStringLiteral("AMIGA"));
    EXPECT_EQ(detectRecordLabel({"ETERNA", "AMIGA"}), QStringLiteral("AMIGA")); // checked in order
    // Nova is also an everyday word, so it needs backing from another line: the state company's
    // name or a number such as 8 85 123. AMIGA above counts without any.
    EXPECT_EQ(detectRecordLabel({"Nova", "Sinfonie"}), std::nullopt);
    EXPECT_EQ(detectRecordLabel({"Nova", "VEB Deutsche Schallplatten Berlin"}), QStringLiteral("NOVA"));
    EXPECT_EQ(detectRecordLabel({"NOVA", "8 85 123"}), QStringLiteral("NOVA"));
    EXPECT_EQ(detectRecordLabel({"Bossa Nova Nights"}), std::nullopt);
}

TEST(OcrParser, AnalysisPicksTitleLinesAndReadsEverythingElseFromAllLines)
{
    // Lines refused as titles still count in text and lineCount, and text is lower-cased and
    // joined with single spaces.
    const OcrAnalysis noise = analyzeOcr(lines({"STEREO", "Side A", "33"}));
    EXPECT_TRUE(noise.titleLines.isEmpty());
    EXPECT_EQ(noise.text, QStringLiteral("stereo side a 33"));
    EXPECT_EQ(noise.lineCount, 3);

    // The values after the text are the 0.9 or 0.2 reading score, the height and y. Taller lines
    // come first and equal heights go by smaller y, so Higher Same at 0.1 precedes Big Title at
    // 0.5. Faint is the tallest but drops out with its 0.2, both AMIGA lines go to the label, and
    // big title repeats an earlier line in other case.
    QList<OcrLine> front = {{"Small print", 0.9, 0.02, 0.9}, {"AMIGA", 0.9, 0.2, 0.0},       {"Big Title", 0.9, 0.1, 0.5},
                            {"Higher Same", 0.9, 0.1, 0.1},  {"AMIGA Quartett", 0.9, 0.1, 0.2}, {"Faint", 0.2, 0.3, 0.3},
                            {"big title", 0.9, 0.05, 0.6},   {"855 123", 0.9, 0.01, 0.95}};
    const OcrAnalysis amiga = analyzeOcr(front, lines({"4006381333931"}));
    EXPECT_EQ(amiga.label, QStringLiteral("AMIGA"));
    EXPECT_EQ(amiga.titleLines, (QStringList{"Higher Same", "Big Title", "Small print"}));
    EXPECT_EQ(amiga.catalogNumbers, QStringList{"8 55 123"});
    EXPECT_EQ(amiga.barcodes, QStringList{"4006381333931"});
    // Eight front lines and one back line.
    EXPECT_EQ(amiga.lineCount, 9);

    const OcrAnalysis five = analyzeOcr(lines({"One Line", "Two Line", "Three Line", "Four Line", "Five Line"}));
    EXPECT_EQ(five.titleLines.size(), 4);
    // Marks at the ends are cut but the dash inside stays, and the same words in another order
    // count as a second title.
    EXPECT_EQ(analyzeOcr(lines({"™ Best — Of ·", "Of the Best"})).titleLines, (QStringList{"Best — Of", "Of the Best"}));
    EXPECT_EQ(analyzeOcr(lines({"Abc", "ABC"})).titleLines, QStringList{"Abc"});
    // Typed text, the back's lines: titles from the front only.
    EXPECT_EQ(analyzeOcr({typedLine("Night Ferry")}, lines({"Back Title"})).titleLines, QStringList{"Night Ferry"});
}

TEST(OcrParser, SearchQueriesJoinTheFirstTwoLinesThenTakeEachLine)
{
    OcrAnalysis a;
    a.titleLines = {"Abc", "Def", "Ghi"};
    // The joined pair comes first as the most specific question. A single line is not asked twice,
    // a one-letter line is not asked at all, and repeats are dropped regardless of case, which is
    // why abc is missing in the last check.
    EXPECT_EQ(a.searchQueries(), (QStringList{"Abc Def", "Abc", "Def", "Ghi"}));
    a.titleLines = {"Abc"};
    EXPECT_EQ(a.searchQueries(), QStringList{"Abc"});
    a.titleLines = {"A"};
    EXPECT_TRUE(a.searchQueries().isEmpty());
    a.titleLines = {"Abc", "abc"};
    EXPECT_EQ(a.searchQueries(), (QStringList{"Abc abc", "Abc"}));
}

TEST(OcrParser, SupportRatesArtistAndTitleAgainstTheText)
{
    const OcrAnalysis cover = analyzeOcr(lines({"Night Ferry", "The Harbour Lights"}));
    EXPECT_DOUBLE_EQ(ocrSupport("The Harbour Lights", cover, "Night Ferry"), 1.0);
    const OcrAnalysis titleOnly = analyzeOcr(lines({"Night Ferry"}));
    // Various names no artist that a cover could show, so it costs nothing.
    EXPECT_DOUBLE_EQ(ocrSupport("Various", titleOnly, "Night Ferry"), 1.0); // the title alone
    // A title found in full with none of the artist gives 0.55. Against the two-line cover the
    // unexplained line halves that, 0.55 × 0.5 = 0.275.
    EXPECT_DOUBLE_EQ(ocrSupport("Nobody Else", titleOnly, "Night Ferry"), 0.55);
    // The artist's line on the cover is left unexplained by another artist.
    EXPECT_DOUBLE_EQ(ocrSupport("Nobody Else", cover, "Night Ferry"), 0.275);
    // A run-together artist reading still counts.
    EXPECT_DOUBLE_EQ(ocrSupport("Harbour Lights", analyzeOcr(lines({"HarbourLights", "Night Ferry"})), "Night Ferry"), 1.0);
    // A prominent line the hit does not explain halves the support.
    const OcrAnalysis other = analyzeOcr({{"Completely Different Words", 0.9, 0.2, 0}, {"Night Ferry", 0.9, 0.1, 0.5}});
    EXPECT_DOUBLE_EQ(ocrSupport("", other, "Night Ferry"), 0.5);
    EXPECT_DOUBLE_EQ(ocrSupport("x", OcrAnalysis{}, "y"), 0.0);
    EXPECT_DOUBLE_EQ(tokenCoverage("The Wall", {"wall"}), 1.0);
    // With the filler words taken out no token is left, and the result is 0 rather than a division
    // by zero.
    EXPECT_DOUBLE_EQ(tokenCoverage("the and of", {"the"}), 0.0);
}

TEST(OcrParser, ArtistAndTitleGuessForAHandMadeEntry)
{
    using Guess = std::pair<QString, QString>;
    EXPECT_EQ(guessArtistTitle({"Pink Floyd - The Wall"}, {"Pink Floyd"}), Guess("Pink Floyd", "The Wall"));
    EXPECT_EQ(guessArtistTitle({"Foo", "Bar"}, {"Nobody"}), Guess("Foo", "Bar"));
    EXPECT_EQ(guessArtistTitle({"Foo"}, {}), Guess("", "Foo"));
    // A known artist outranks line order, matches regardless of case and is returned in its known
    // spelling; the empty known name must not match anything. Without a known artist the first
    // line is taken as artist and the second as title, and a lone line is the title.
    EXPECT_EQ(guessArtistTitle({"The Wall", "PINK FLOYD"}, {"", "Pink Floyd"}), Guess("Pink Floyd", "The Wall"));
    EXPECT_EQ(guessArtistTitle({"  "}, {"Pink Floyd"}), Guess("", ""));
}
