// Plural choice: the =0 and =1 forms first, then the catalogue's own CLDR category, else "other".
#include "l10n/app_localizations_catalogs.h"
#include "l10n/l10n_lookup.h"
#include "l10n/plural_rules.h"

#include "message_case.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace quorvale {
namespace {

using test::MessageCase;
using test::RenderedMessage;

// One count rendered in one language. The message is fixed by the test body, so rows need no
// function pointer as MessageCase does.
struct PluralCase
{
    const char *lang;
    // 64 bits wide, the same type that the category rows below use for their counts.
    qint64 count;
    const char *expected;
};

// Shows a failing row as language and count, such as "fr 0"; the expected text is already part of
// the comparison's own output.
void PrintTo(const PluralCase &c, std::ostream *os)
{
    *os << c.lang << " " << c.count;
}

class AlbumImagesAdded : public ::testing::TestWithParam<PluralCase>
{};

// Covers the whole path from the language code through the catalogue and its plural choice to the
// finished text, so a wrong category and a wrong catalogue form both show up here.
TEST_P(AlbumImagesAdded, ChoosesTheFormOfTheCataloguesRule)
{
    const PluralCase &c = GetParam();
    EXPECT_EQ(lookupAppLocalizations(QString::fromLatin1(c.lang)).albumImagesAdded(c.count),
              QString::fromUtf8(c.expected));
}

// The same five counts run through each language. 0 separates French, which uses the singular "0
// image ajoutée", from Spanish with "0 imágenes añadidas". 1000000 reaches the "many" category in
// French and Spanish, and 1250 shows that digits are not grouped. Japanese has the same wording
// for every count. No name generator is given, so the tests are numbered by position, and a row
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    AllLanguages, AlbumImagesAdded,
    ::testing::Values(PluralCase{"en", 0, "0 images added"}, PluralCase{"en", 1, "1 image added"},
                      PluralCase{"en", 2, "2 images added"}, PluralCase{"en", 1000000, "1000000 images added"},
                      PluralCase{"en", 1250, "1250 images added"},
                      PluralCase{"de", 0, "0 Bilder hinzugefügt"}, PluralCase{"de", 1, "1 Bild hinzugefügt"},
                      PluralCase{"de", 2, "2 Bilder hinzugefügt"}, PluralCase{"de", 1000000, "1000000 Bilder hinzugefügt"},
                      PluralCase{"de", 1250, "1250 Bilder hinzugefügt"},
                      // French: 0 is "one"; a million is "many", which has no form and falls to "other".
                      PluralCase{"fr", 0, "0 image ajoutée"}, PluralCase{"fr", 1, "1 image ajoutée"},
                      PluralCase{"fr", 2, "2 images ajoutées"}, PluralCase{"fr", 1000000, "1000000 images ajoutées"},
                      PluralCase{"fr", 1250, "1250 images ajoutées"},
                      PluralCase{"es", 0, "0 imágenes añadidas"}, PluralCase{"es", 1, "1 imagen añadida"},
                      PluralCase{"es", 2, "2 imágenes añadidas"}, PluralCase{"es", 1000000, "1000000 imágenes añadidas"},
                      PluralCase{"es", 1250, "1250 imágenes añadidas"},
                      PluralCase{"ja", 0, "画像を0枚追加しました"}, PluralCase{"ja", 1, "画像を1枚追加しました"},
                      PluralCase{"ja", 2, "画像を2枚追加しました"}, PluralCase{"ja", 1000000, "画像を1000000枚追加しました"},
                      PluralCase{"ja", 1250, "画像を1250枚追加しました"}));

// These rows run through the shared body in message_case_test.cpp, since each calls a different
// message. In scanFilterCount(3, 1) the second argument chooses the form: the total 1 gives "3 of
// 1 result", although 3 is shown first. releaseCopiesHeader(0) is "Exemplaire" in French, where 0
// counts as one and that form has no number, but "0 ejemplares" in Spanish. In
// syncReportWithConflicts the conflict count is the first argument and the last value in the
// German text.
INSTANTIATE_TEST_SUITE_P(
    PluralEdgeCases, RenderedMessage,
    ::testing::Values(
        // The zero form wins for 0 in every catalogue.
        MessageCase{"en", [](const AppLocalizations &l) { return l.settingsShelfOrderRecalculateDone(0); },
                    "All positions were already in order"},
        MessageCase{"de", [](const AppLocalizations &l) { return l.settingsShelfOrderRecalculateDone(0); },
                    "Alle Positionen waren bereits in Ordnung"},
        MessageCase{"fr", [](const AppLocalizations &l) { return l.settingsShelfOrderRecalculateDone(0); },
                    "Toutes les positions étaient déjà en ordre"},
        MessageCase{"es", [](const AppLocalizations &l) { return l.settingsShelfOrderRecalculateDone(0); },
                    "Todas las posiciones ya estaban en orden"},
        MessageCase{"ja", [](const AppLocalizations &l) { return l.settingsShelfOrderRecalculateDone(0); },
                    "すべての位置はすでに順番どおりでした"},
        MessageCase{"en", [](const AppLocalizations &l) { return l.settingsShelfOrderRecalculateDone(7); },
                    "7 positions updated"},
        MessageCase{"ja", [](const AppLocalizations &l) { return l.settingsShelfOrderRecalculateDone(1); },
                    "1枚の位置を更新しました"},
        // Only an "other" form: 1 uses it with the number.
        MessageCase{"en", [](const AppLocalizations &l) { return l.collectionSelectedCount(1); }, "1 selected"},
        MessageCase{"de", [](const AppLocalizations &l) { return l.albumDiscCount(1); }, "1 Tonträger"},
        MessageCase{"de", [](const AppLocalizations &l) { return l.saleExportPdfCopies(1); }, "1 Stück"},
        // French and Spanish add a one form where English has none.
        MessageCase{"es", [](const AppLocalizations &l) { return l.collectionSelectedCount(1); }, "1 seleccionado"},
        MessageCase{"es", [](const AppLocalizations &l) { return l.collectionSelectedCount(0); }, "0 seleccionados"},
        MessageCase{"es", [](const AppLocalizations &l) { return l.batchSessionCaptured(4); },
                    "En esta sesión: 4 añadidos"},
        // One forms without a number.
        MessageCase{"fr", [](const AppLocalizations &l) { return l.releaseCopiesHeader(0); }, "Exemplaire"},
        MessageCase{"fr", [](const AppLocalizations &l) { return l.releaseCopiesHeader(3); }, "3 exemplaires"},
        MessageCase{"es", [](const AppLocalizations &l) { return l.releaseCopiesHeader(0); }, "0 ejemplares"},
        // The count selecting the form is not the first argument.
        MessageCase{"en", [](const AppLocalizations &l) { return l.scanFilterCount(3, 1); }, "3 of 1 result"},
        MessageCase{"en", [](const AppLocalizations &l) { return l.scanFilterCount(3, 10); }, "3 of 10 results"},
        MessageCase{"fr", [](const AppLocalizations &l) { return l.scanFilterCount(0, 0); }, "0 sur 0 résultat"},
        MessageCase{"de", [](const AppLocalizations &l) { return l.scanFilterCount(2, 5); }, "2 von 5 Treffern"},
        // A plural part inside fixed text.
        MessageCase{"de", [](const AppLocalizations &l) { return l.releaseDeleteMessage(QStringLiteral("Nachtmusik"), 3); },
                    "„Nachtmusik“ wird mit allen 3 Exemplaren und den Bildern aus der Sammlung entfernt."},
        MessageCase{"fr", [](const AppLocalizations &l) { return l.releaseDeleteMessage(QStringLiteral("X"), 0); },
                    "«\u00a0X\u00a0» sera retiré de votre collection avec son exemplaire et les images."},
        MessageCase{"de", [](const AppLocalizations &l) { return l.syncReportWithConflicts(1, 3, 2, 1, 0); },
                    "Zuletzt: 3 gesendet, 2 empfangen, 1/0 Bilder ↑/↓, 1 Konflikt"},
        MessageCase{"en", [](const AppLocalizations &l) { return l.csvImportReport(4, 1, 1); },
                    "4 imported, 1 skipped, 1 error"},
        MessageCase{"ja", [](const AppLocalizations &l) { return l.csvImportReport(10, 2, 1); },
                    "10件を読み込み、2件をスキップ、エラー1件"},
        MessageCase{"de", [](const AppLocalizations &l) { return l.shelfCopyCount(1234); }, "1234 Exemplare"},
        MessageCase{"es", [](const AppLocalizations &l) { return l.shelfCdCount(2); }, "2 CD"}));

// A row for the category rule alone. No message is rendered, so the result does not depend on
// which forms a catalogue happens to define.
struct CategoryCase
{
    const char *lang;
    qint64 count;
    // The category before any fallback. A message without a form for it still renders with
    // "other", so Many is a valid expectation even where the visible text is the ordinary plural.
    PluralCategory expected;
};

// The expected category is left out here, as the failed comparison reports it separately.
void PrintTo(const CategoryCase &c, std::ostream *os)
{
    *os << c.lang << " " << c.count;
}

class Categories : public ::testing::TestWithParam<CategoryCase>
{};

// Calls pluralCategory() directly. When this passes but AlbumImagesAdded fails for the same
// language and count, the place to look is the catalogue text or the choice of form, not the rule.
TEST_P(Categories, FollowTheCldrRules)
{
    const CategoryCase &c = GetParam();
    EXPECT_EQ(pluralCategory(QString::fromLatin1(c.lang), c.count), c.expected);
}

// "Many" needs a multiple of a million other than zero: 1000000 and 2000000 qualify in French,
// while 1000001 is Other in Spanish. Zero is One in French but Other in English and Spanish.
// German has no such category, so its million is Other, and Japanese gives Other even for 1. A
// language added to the catalogues needs rows here for the counts where its categories change.
INSTANTIATE_TEST_SUITE_P(
    AllLanguages, Categories,
    ::testing::Values(CategoryCase{"en", 0, PluralCategory::Other}, CategoryCase{"en", 1, PluralCategory::One},
                      CategoryCase{"de", 1000000, PluralCategory::Other}, CategoryCase{"fr", 0, PluralCategory::One},
                      CategoryCase{"fr", 1, PluralCategory::One}, CategoryCase{"fr", 2, PluralCategory::Other},
                      CategoryCase{"fr", 1000000, PluralCategory::Many}, CategoryCase{"fr", 2000000, PluralCategory::Many},
                      CategoryCase{"fr", 1250, PluralCategory::Other}, CategoryCase{"es", 0, PluralCategory::Other},
                      CategoryCase{"es", 1, PluralCategory::One}, CategoryCase{"es", 1000000, PluralCategory::Many},
                      CategoryCase{"es", 1000001, PluralCategory::Other}, CategoryCase{"ja", 1, PluralCategory::Other}));

}  // namespace
}  // namespace quorvale
