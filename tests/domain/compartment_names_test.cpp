/*
 * Checks that a compartment's default name, a word and its letters, is recognised in whichever
 * language it was stored, shown in the language of the reader and reduced to one key, while names
 * a user made up pass through as they are.
 */
#include "domain/compartment_names.h"

#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

TEST(CompartmentNames, RecognisesDefaultNamesInEveryLanguage)
{
    // Only capital letters count, and four are too many. Spaces may be missing, repeated or
    // non-breaking.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"Compartment AB", "AB"}, {"Compartment ab", {}}, {"Compartment ABCD", {}}, {"Shelf A", {}},
        {"  Fach   C  ", "C"},    {"Case D", "D"},        {"Hueco E", "E"},         {"区画 F", "F"},
        {"区画F", "F"},           {"CompartmentB", "B"},   {"FachB", "B"},           {"compartment b", {}},
        {"Fach\u00A0G", "G"},     {"Fach", {}},           {"", {}},
    };
    for (const auto &[name, letter] : cases)
        EXPECT_EQ(defaultCompartmentLetter(name), letter) << name.toStdString();
}

TEST(CompartmentNames, DisplayInTheCatalogueLanguage)
{
    EXPECT_EQ(compartmentDisplayName("Fach B", lookupAppLocalizations("en")), "Compartment B");
    EXPECT_EQ(compartmentDisplayName("Compartment B", lookupAppLocalizations("de")), "Fach B");
    EXPECT_EQ(compartmentDisplayName("Case AC", lookupAppLocalizations("ja")), "区画 AC");
    EXPECT_EQ(compartmentDisplayName("Jazz", lookupAppLocalizations("fr")), "Jazz");
}

TEST(CompartmentNames, KeysIgnoreTheLanguage)
{
    EXPECT_EQ(compartmentNameKey("Fach B"), compartmentNameKey("Compartment B"));
    // The leading NUL character keeps the key of a default name apart from the keys of ordinary
    // names.
    EXPECT_EQ(compartmentNameKey("Fach B"), QChar(0) + QStringLiteral("default:B"));
    EXPECT_NE(compartmentNameKey("Fach B"), compartmentNameKey("Fach C"));
    EXPECT_EQ(compartmentNameKey("Jazz & Blues"), "jazz and blues");
    EXPECT_EQ(compartmentNameKey("compartment b"), "compartment b");
}

} // namespace
