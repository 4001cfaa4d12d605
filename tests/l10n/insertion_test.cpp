// Arguments are inserted as given, in each language's own order; numbers as plain digits.
#include "l10n/app_localizations_catalogs.h"
#include "l10n/l10n_lookup.h"

#include "message_case.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace quorvale {
namespace {

using test::MessageCase;
using test::RenderedMessage;

// The expected texts are joined from the raw argument, so a single changed character in the
// inserted part fails the comparison.
TEST(Insertion, NeverEscapesTrimsOrQuotes)
{
    const AppLocalizationsEn en;
    // The first text holds {1}, which would be replaced if inserted arguments were scanned for
    // placeholders again. The last is a null string and must simply add nothing.
    const QStringList awkward = {QStringLiteral("  \"quoted\" {1} {braces}  "), QStringLiteral("line\nbreak\n"),
                                 QStringLiteral("<b>&amp;</b> ’ “ ”"), QString()};
    for (const QString &text : awkward) {
        EXPECT_EQ(en.collectionSearchNoMatch(text), QStringLiteral("No record matches “") + text + QStringLiteral("”."));
        // Here the argument ends the message, so trimming the result would lose the trailing
        // spaces or the final line break.
        EXPECT_EQ(en.csvImportRowError(7, text), QStringLiteral("Row 7: ") + text);
    }
}

TEST(Insertion, KeepsLineBreaksAndNoBreakSpacesOfTheTexts)
{
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("en")).cameraBarcodeUnavailable(QStringLiteral("busy")),
              QStringLiteral("Camera unavailable (busy).\nEnter the barcode manually instead."));
    // The space before the question mark is a no-break space, written as an escape because it
    // looks like a plain one.
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("fr")).compartmentDeleteTitle(QStringLiteral("A")),
              QStringLiteral("Supprimer A\u00a0?"));
}

// The test body for these rows is the TEST_P in message_case_test.cpp, so both sources must be
// linked into one program. The lambdas capture nothing, as MessageCase stores a plain function
// pointer.
INSTANTIATE_TEST_SUITE_P(
    ArgumentOrder, RenderedMessage,
    ::testing::Values(
        MessageCase{"en", [](const AppLocalizations &l) { return l.introPage(2, 5); }, "Page 2 of 5"},
        MessageCase{"ja", [](const AppLocalizations &l) { return l.introPage(2, 5); }, "5 ページ中 2 ページ目"},
        MessageCase{"en", [](const AppLocalizations &l) { return l.metadataServiceError(QStringLiteral("Discogs"), 503); },
                  "Discogs error 503"},
        MessageCase{"es", [](const AppLocalizations &l) { return l.metadataServiceError(QStringLiteral("Discogs"), 503); },
                  "Error 503 de Discogs"},
        MessageCase{"ja", [](const AppLocalizations &l) { return l.refreshServiceProgress(12, 80); }, "80件中12件"},
        MessageCase{"ja",
                  [](const AppLocalizations &l) {
                      // The Japanese text takes the third argument before the second: 60, then LP,
                      // then 0.4, followed by 2, 300 and LP.
                      return l.appCapacityExplanationLayers(QStringLiteral("60"), QStringLiteral("0.4"), QStringLiteral("LP"),
                                                            2, 300, QStringLiteral("LP"));
                  },
                  "60 cm ÷ LP1枚あたり0.4 cm × 2段 = 300 LP"},
        MessageCase{"ja",
                  [](const AppLocalizations &l) {
                      // The title and format, passed last, come first in the text, and the total
                      // 12 is shown before the 9 matches.
                      return l.listenTracklistMismatch(9, 12, QStringLiteral("Night Songs"), QStringLiteral("LP"));
                  },
                  "「Night Songs」(LP)と一致する曲は、12曲中9曲だけです。この項目の収録曲は正しいですか?"}));

TEST(Insertion, NumbersAndValuesArePlainDigits)
{
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    EXPECT_EQ(en.appLocationPosition(-3), QStringLiteral("Pos. -3"));
    // This number does not fit into 32 bits, and it must appear without group separators.
    EXPECT_EQ(en.adoptBarcode(QVariant(4006381333931LL)), QStringLiteral("Barcode 4006381333931"));
    // A double with a whole value shows neither decimals nor an exponent.
    EXPECT_EQ(en.adoptBarcode(QVariant(1250.0)), QStringLiteral("Barcode 1250"));
    // A string is not turned into a number, so its leading zeros stay.
    EXPECT_EQ(en.adoptBarcode(QStringLiteral("0042")), QStringLiteral("Barcode 0042"));
    // The gap before the German percent sign belongs to the catalogue text. In the English check
    // below, the plus sign comes from the argument.
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("de")).saleAdjustmentPercent(QStringLiteral("10")),
              QStringLiteral("10 %"));
    EXPECT_EQ(en.saleAdjustmentPercent(QStringLiteral("+10")), QStringLiteral("+10%"));
}

}  // namespace
}  // namespace quorvale
