// Finding copies by text, grid columns, which drops change something, and the moved message.
#include "features/shelves/shelved_copy_rules.h"
#include "shelf_builders.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Checks the functions behind the shelf screens with fixed inputs: text search over a copy,
// columns for a width, whether a drop is accepted, and the message after a move. The first three
// tests walk tables of cases with EXPECT, so one failing case doesn't hide those after it.
// english() supplies the texts for the search and the message, since medium labels, plural forms
// and the word for a compartment depend on the language.
const AppLocalizations &english()
{
    return lookupAppLocalizations("en");
}

// Medium and format are set independently, so a caller that changes one passes the other too;
// otherwise the labels being searched would contradict each other.
ShelvedCopy copyOf(const QString &title, const QString &artist, std::optional<int> year,
                   MediaType media = MediaType::vinyl, ReleaseFormat format = ReleaseFormat::lp)
{
    ShelvedCopy copy;
    copy.copyId = title;
    copy.title = title;
    copy.artistDisplay = artist;
    copy.year = year;
    copy.mediaType = media;
    copy.format = format;
    return copy;
}

TEST(CopyMatchesFilter, EveryWordOccursInTitleArtistYearOrMediumLabels)
{
    const ShelvedCopy kind = copyOf("Kind of Blue", "Miles Davis", 1959);
    const ShelvedCopy undated = copyOf("Dämmerung", "Björk & Friends", std::nullopt, MediaType::cd, ReleaseFormat::cd);
    struct Case {
        const ShelvedCopy *copy;
        const char *query;
        bool matches;
    };
    // Commas and spaces alone leave no word, so "  ,  " matches like the empty query. Words may
    // come from different fields: "MILES kind" takes one from the artist and one from the title,
    // while "blue coltrane" fails on its second word. Accents are ignored, and "and" finds a name
    // written with an ampersand. A missing year is not searched as 0.
    const Case cases[] = {
        {&kind, "", true},          {&kind, "  ,  ", true},       {&kind, "blue", true},
        {&kind, "MILES kind", true}, {&kind, "1959", true},        {&kind, "195", true},
        {&kind, "1960", false},      {&kind, "blue coltrane", false}, {&kind, "lp", true},
        {&kind, "vinyl", true},      {&undated, "damm", true},     {&undated, "bjork and", true},
        {&undated, "cd", true},      {&undated, "lp", false},      {&undated, "0", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(copyMatchesFilter(*c.copy, c.query, english()), c.matches) << c.copy->title.toStdString() << " / " << c.query;
}

TEST(GridColumns, CompartmentThumbnailsAndUnassignedTiles)
{
    // The counts fit 96 per column with 2 between columns, rounded down: 194 is 96 + 2 + 96 and
    // gives 2. Width 0 still gives one column.
    const std::pair<double, int> compartment[] = {{0, 1}, {96, 1}, {97, 1}, {194, 2}, {195, 2}, {292, 3}, {1000, 10}};
    for (const auto &[width, columns] : compartment)
        EXPECT_EQ(compartmentColumnsFor(width), columns) << width;
    // Here the count rounds up at each multiple of 108: 324 still gives 3, but 325 gives 4.
    const std::pair<double, int> unassigned[] = {{0, 1}, {108, 1}, {109, 2}, {316, 3}, {324, 3}, {325, 4}};
    for (const auto &[width, columns] : unassigned)
        EXPECT_EQ(unassignedColumnsFor(width), columns) << width;
}

TEST(DropRules, DropsThatWouldChangeNothingAreRefused)
{
    const QStringList order{"a", "b", "c"};
    struct Case {
        const char *what;
        bool accepted;
        bool expected;
    };
    // The index names the tile dropped on, and the dragged copy lands in front of it. Putting a
    // before index 1 of a, b, c gives the same order again, while b before index 0 gives b, a, c.
    // An id outside the list always changes something.
    const Case cases[] = {
        {"first onto the second's target", drop_rules::acceptsBefore(order, 1, "a"), false},
        {"first onto its own target", drop_rules::acceptsBefore(order, 0, "a"), false},
        {"second onto the first's target", drop_rules::acceptsBefore(order, 0, "b"), true},
        {"first in front of the third", drop_rules::acceptsBefore(order, 2, "a"), true},
        {"one from elsewhere in front of the first", drop_rules::acceptsBefore(order, 0, "x"), true},
        {"last onto the end slot", drop_rules::acceptsAtEnd(order, "c"), false},
        {"first onto the end slot", drop_rules::acceptsAtEnd(order, "a"), true},
        {"into an empty compartment", drop_rules::acceptsAtEnd({}, "a"), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.accepted, c.expected) << c.what;
}

TEST(MovedMessage, NamesShelfAndCompartmentInTheLanguageElseAFallback)
{
    // "Fach B" is stored in German but shown as "Compartment B", whereas a chosen name such as
    // "Jazz" stays as it is.
    QList<ShelfWithStats> shelves{shelfOf({CompartmentBuilder("k1").named("Fach B"), CompartmentBuilder("k2").named("Jazz")})};
    shelves.first().shelf.name = "Hall";
    EXPECT_EQ(compartmentLocationName(shelves, "k1", english()), QString("Hall · Compartment B"));
    EXPECT_EQ(compartmentLocationName(shelves, "k2", english()), QString("Hall · Jazz"));
    // An unknown compartment gives no name, and that empty value is what makes copiesMovedText
    // fall back to the plain word.
    EXPECT_EQ(compartmentLocationName(shelves, "gone", english()), std::nullopt);
    EXPECT_EQ(copiesMovedText(3, QString("Hall · Jazz"), english()), "3 copies → Hall · Jazz");
    EXPECT_EQ(copiesMovedText(1, std::nullopt, english()), "1 copy → Compartment");
}

} // namespace
