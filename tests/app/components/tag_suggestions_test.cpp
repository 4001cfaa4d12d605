/*
 * Checks suggestions for a comma-separated tag field. Text after the last comma is the entry being
 * typed, and the parts before it are entries already made. suggest ranks the options still on
 * offer for that entry; choose puts the picked option in its place and adds a separator for the
 * next one.
 */
#include "app/components/tag_suggestions.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// Deliberately out of order, so a correct result has to come from the ranking. "ro" also occurs
// inside Afrobeat and Électronique, which gives the weakest kind of match something to find.
const QStringList genres = {
    QStringLiteral("Rock"), QStringLiteral("Jazz"), QStringLiteral("Folk Rock"), QStringLiteral("Prog Rock"),
    QStringLiteral("Rockabilly"), QStringLiteral("Afrobeat"), QStringLiteral("Électronique"), QStringLiteral("Pop"),
    QStringLiteral("Post-Rock"),
};

TEST(TagSuggestions, RankingAndFiltering)
{
    // For "ro", Rock and Rockabilly start with it, three names have a later word that does, and
    // two merely contain it. "post ro" finds Post-Rock, so a hyphen matches a space. Folding sorts
    // Électronique under e, ahead of Folk Rock.
    const struct {
        const char *text;
        QStringList expected;
    } cases[] = {
        // equal, then prefix, then word prefix, then containing; ties by folded text
        {"rock", {"Rock", "Rockabilly", "Folk Rock", "Post-Rock", "Prog Rock"}},
        {"ro", {"Rock", "Rockabilly", "Folk Rock", "Post-Rock", "Prog Rock", "Afrobeat", "Électronique"}},
        // an empty entry lists every remaining option by folded text
        {"", {"Afrobeat", "Électronique", "Folk Rock", "Jazz", "Pop", "Post-Rock", "Prog Rock", "Rock", "Rockabilly"}},
        // entered options are not offered again, whatever their case or accents
        {"JAZZ, electronique , rock,", {"Afrobeat", "Folk Rock", "Pop", "Post-Rock", "Prog Rock", "Rockabilly"}},
        {"Jazz, electronique, ro", {"Rock", "Rockabilly", "Folk Rock", "Post-Rock", "Prog Rock", "Afrobeat"}},
        // accents and case of the typed entry are folded too
        {"Jazz, ÉLEC", {"Électronique"}},
        {"Jazz,  post ro", {"Post-Rock"}},
        {"zzz", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TagSuggestions::suggest(QString::fromUtf8(c.text), genres), c.expected) << c.text;
}

TEST(TagSuggestions, OnlyTheOtherOptionForAPartialEntry)
{
    // Jazz is already entered, so it is left out and only Rock remains.
    const QStringList options = {QStringLiteral("Rock"), QStringLiteral("Jazz")};
    EXPECT_EQ(TagSuggestions::suggest(QStringLiteral("Jazz, ro"), options), QStringList{QStringLiteral("Rock")});
    EXPECT_EQ(TagSuggestions::choose(QStringLiteral("Jazz, ro"), QStringLiteral("Rock")), QStringLiteral("Jazz, Rock, "));
}

TEST(TagSuggestions, ChoosingReplacesTheEntryBeingTyped)
{
    // Everything up to the last comma stays as typed, even the space in "Jazz ,ro". The blanks
    // after that comma become a single space.
    const struct {
        const char *text;
        const char *option;
        const char *expected;
    } cases[] = {
        {"", "Rock", "Rock, "},
        {"ro", "Rock", "Rock, "},
        {"Jazz,", "Rock", "Jazz, Rock, "},
        {"Jazz,   ", "Rock", "Jazz, Rock, "},
        {"Jazz ,ro", "Rock", "Jazz , Rock, "},
        {"Jazz, Pop, fo", "Folk Rock", "Jazz, Pop, Folk Rock, "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TagSuggestions::choose(QString::fromUtf8(c.text), QString::fromUtf8(c.option)), QString::fromUtf8(c.expected))
            << c.text;
}

} // namespace
