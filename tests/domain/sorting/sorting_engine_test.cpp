/*
 * Checks how the sorting engine builds sort keys, places copies in groups, works out an artist's
 * main genre and orders a collection. Each test hands a configuration and a list of copies to the
 * engine's constructor, then reads the outcome through placements, artist records, sorted lists,
 * comparisons or labels. Expected values rest on the fixture's four main genres, rock, jazz, pop
 * and classical in shelf order, so changing that list shifts ranks and winners here. The label
 * test also switches the application language, which outlives the engine, and sets it to English
 * at its end.
 */
#include "l10n/l10n_lookup.h"
#include "domain/sorting/sorting_engine.h"
#include "sorting_fixtures.h"

#include <gtest/gtest.h>

using namespace quorvale;
using test::copyOf;

namespace {

// Sorts below the space and all printable characters, so a finished key part stands before a
// longer part with the same beginning: "abba" plus separator comes before "abba teens".
const QChar kSep(0x0001);

// An empty part still leaves its separator, so the key expected for the title "( )" ends in one.
QString key(const QStringList &parts) { return parts.join(kSep); }

// An ordinary key holds sort name, artist, year and title. A compilation key holds "~", title and
// year, so compilations of one group run by title and not by artist.
TEST(SortingEngine, BuildsSortKeysFromArtistYearAndTitle)
{
    // Years are padded to four digits because keys compare as text: 987 becomes "0987" and so
    // stands before "1969". A missing year becomes "9999", which puts undated releases behind the
    // dated ones.
    const struct {
        SortableCopy copy;
        QString key;
    } cases[] = {
        {copyOf("1", "The Beatles", 1969, {}, "Abbey Road"), key({"beatles", "beatles", "1969", "abbey road"})},
        {[] {
             auto c = copyOf("2", "The Beatles", 1969, {}, "Abbey Road");
             // The sort name replaces just the first part; the second still comes from the
             // displayed artist.
             c.sortName = "Beatles, The";
             return c;
         }(),
         key({"beatles the", "beatles", "1969", "abbey road"})},
        {[] {
             auto c = copyOf("3", "The Beatles", 1969, {}, "Abbey Road");
             c.sortName = "   "; // blank sort names are ignored
             return c;
         }(),
         key({"beatles", "beatles", "1969", "abbey road"})},
        {copyOf("4", "AC/DC", 987, {}, "The Razors Edge"), key({"ac dc", "ac dc", "0987", "razors edge"})},
        {copyOf("5", "Sigur Rós", std::nullopt, {}, "( )"), key({"sigur ros", "sigur ros", "9999", ""})},
        {copyOf("6", "A Tribe Called Quest", 12345, {}, "A"), key({"tribe called quest", "tribe called quest", "12345", "a"})},
        {copyOf("7", "Various Artists", 1988, {}, "Le Grand Bleu"), key({"~", "grand bleu", "1988"})},
        {copyOf("8", "V.A.", std::nullopt, {}, "Bravo Hits 12"), key({"~", "bravo hits 12", "9999"})},
    };
    QList<SortableCopy> copies;
    for (const auto &c : cases)
        copies.append(c.copy);
    const SortingEngine engine(test::config(), copies);
    for (const auto &c : cases)
        EXPECT_EQ(engine.placementOf(c.copy).key, c.key) << c.copy.copyId.toStdString();
}

// The list is deliberately out of order: "zappa" comes first here but last in both expected
// orders.
QList<SortableCopy> mixedCollection()
{
    auto compilation = [](const QString &id, const QString &title) {
        return copyOf(id, "Various Artists", 1990, {"Rock"}, title);
    };
    // The id "a0" is smaller than "abba", so this CD would come first if ids were compared before
    // the medium.
    auto abbaCd = copyOf("a0", "ABBA", 1976, {"Rock"}, "Arrival");
    abbaCd.mediaType = MediaType::cd;
    abbaCd.releaseId = "r-abba";
    auto abba = copyOf("abba", "ABBA", 1976, {"Rock"}, "Arrival");
    abba.releaseId = "r-abba";
    // Differs from "abba" in its id alone and stands ahead of it in the list, so keeping the input
    // order would fail the test.
    auto abbaSecond = abba;
    abbaSecond.copyId = "abba2";
    return {
        copyOf("zappa", "Zappa", 1970),                 // no genre at all
        compilation("vaZ", "Zebra Hits"),
        copyOf("teens", "Abba Teens", 2000, {"Rock"}),
        copyOf("miles", "Miles Davis", 1959, {"Jazz"}),
        abbaCd,
        compilation("vaA", "Alpha Hits"),
        copyOf("abbaUndated", "ABBA", std::nullopt, {"Rock"}, "Arrival"),
        abbaSecond,
        abba,
        copyOf("early", "ABBA", 1974, {"Rock"}, "Waterloo"),
    };
}

// In genre mode vaA and vaZ stay in rock and close it, because "~" sorts after the letters. In
// separate mode they form their own group behind jazz, still ahead of the untagged "zappa".
TEST(SortingEngine, OrdersByGroupArtistYearTitleMediumAndId)
{
    const QList<SortableCopy> copies = mixedCollection();
    const struct {
        CompilationMode mode;
        QStringList order;
    } cases[] = {
        // Compilations close their genre; a shorter artist key stands before a longer one with the
        // same beginning; missing years last; vinyl before CD; then copy ids.
        {CompilationMode::inGenre,
         {"early", "abba", "abba2", "a0", "abbaUndated", "teens", "vaA", "vaZ", "miles", "zappa"}},
        {CompilationMode::separate,
         {"early", "abba", "abba2", "a0", "abbaUndated", "teens", "miles", "vaA", "vaZ", "zappa"}},
    };
    for (const auto &[mode, order] : cases) {
        const SortingEngine engine(test::config(mode), copies);
        EXPECT_EQ(test::idsOf(engine.sorted(copies)), order);
        EXPECT_EQ(test::idsOf(copies).first(), "zappa"); // the argument stays as it was
    }
}

// Checks all 45 pairs of the ten copies in both directions, not just neighbours, so a comparison
// that is not transitive shows up too. The copy ids all differ, hence no two copies may compare as
// equal.
TEST(SortingEngine, CompareIsATotalOrderMatchingSorted)
{
    const QList<SortableCopy> copies = mixedCollection();
    const SortingEngine engine(test::config(), copies);
    const QList<SortableCopy> sorted = engine.sorted(copies);
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(engine.compare(sorted[i], sorted[i]), 0);
        for (qsizetype j = i + 1; j < sorted.size(); ++j) {
            EXPECT_LT(engine.compare(sorted[i], sorted[j]), 0);
            EXPECT_GT(engine.compare(sorted[j], sorted[i]), 0);
        }
    }
}

// Sorting the very list the engine analysed reuses what the analysis looked up; any other list,
// equal or not, is looked up afresh. Both must give the same order and placements.
TEST(SortingEngine, AnalysedListSortsLikeAnyOtherList)
{
    for (const SortingConfig &config : {test::config(), test::config(CompilationMode::separate)}) {
        const QList<SortableCopy> copies = mixedCollection();
        QList<SortableCopy> equal = copies;
        // Copying a QList shares its storage until one side detaches. Without this call both lists
        // would still be the same buffer, and the lookup for an unfamiliar list would not be
        // exercised.
        equal.detach();
        const SortingEngine analysed(config, copies);
        const SortingEngine fresh(config, copies);
        EXPECT_EQ(test::idsOf(analysed.sorted(copies)), test::idsOf(fresh.sorted(equal)));
        for (qsizetype i = 0; i < copies.size(); ++i)
            EXPECT_EQ(analysed.placementOf(copies[i]), fresh.placementOf(equal[i])) << copies[i].copyId.toStdString();
    }
}

// A main genre's rank is its place on the shelf, so jazz gives 1. The two special groups have
// ranks far above that, with "@other" last.
TEST(SortingEngine, PlacesGroupsAndRanks)
{
    auto unmatchedCompilation = copyOf("c1", "Various", 2001, {"Polka"});
    auto flaggedVarious = copyOf("c2", "Various Artists", 2001, {"Jazz"});
    flaggedVarious.compilation = false;
    // The "Soundtrack" style makes this a compilation only while the configuration counts
    // soundtracks as such. "Electronic" matches no main genre, so the group is "@other" either
    // way.
    auto soundtrack = copyOf("c3", "Vangelis", 1982, {"Electronic"}, "Blade Runner");
    soundtrack.styles = {"Soundtrack"};
    auto markedCompilation = copyOf("c4", "Miles Davis", 1970, {"Jazz"});
    markedCompilation.compilation = true;
    const QList<SortableCopy> copies = {unmatchedCompilation, flaggedVarious, soundtrack, markedCompilation};

    const struct {
        SortingConfig config;
        SortableCopy copy;
        QString group;
        int rank;
        bool compilation;
    } cases[] = {
        // In genre mode a compilation matching no main genre has nowhere to go but the rest.
        {test::config(), unmatchedCompilation, "@other", 1048577, true},
        {test::config(CompilationMode::separate), unmatchedCompilation, "@compilations", 1048576, true},
        // A compilation flag of false wins over the artist text.
        {test::config(), flaggedVarious, "jazz", 1, false},
        {test::config(), soundtrack, "@other", 1048577, true},
        {test::config(CompilationMode::inGenre, false), soundtrack, "@other", 1048577, false},
        {test::config(), markedCompilation, "jazz", 1, true},
    };
    for (const auto &c : cases) {
        const SortingEngine engine(c.config, copies);
        const SortPlacement &placement = engine.placementOf(c.copy);
        EXPECT_EQ(placement.group, c.group) << c.copy.copyId.toStdString();
        EXPECT_EQ(placement.groupRank, c.rank) << c.copy.copyId.toStdString();
        EXPECT_EQ(placement.isCompilation, c.compilation) << c.copy.copyId.toStdString();
        // The key must start with "~" exactly when the placement is a compilation, otherwise it
        // would sort among the artists.
        EXPECT_EQ(placement.key.startsWith(QLatin1String("~")), c.compilation);
    }
}

// Ranks come from the configuration, so an empty collection will do. An id that is no main genre
// shares the rank of "@compilations", behind the genres and ahead of "@other".
TEST(SortingEngine, GroupRanks)
{
    const SortingEngine engine(test::config(), {});
    EXPECT_EQ(engine.groupRank("rock"), 0);
    EXPECT_EQ(engine.groupRank("classical"), 3);
    EXPECT_EQ(engine.groupRank("@compilations"), 1048576);
    EXPECT_EQ(engine.groupRank("@other"), 1048577);
    EXPECT_EQ(engine.groupRank("gone"), 1048576);
}

// One artist ("x") with the given releases, each a list of genre tags and style tags.
QList<SortableCopy> artistReleases(const QList<std::pair<QStringList, QStringList>> &releases)
{
    QList<SortableCopy> copies;
    for (qsizetype i = 0; i < releases.size(); ++i) {
        // The running number gives each copy a release id of its own, "r-0", "r-1" and so on,
        // while all share the artist id "a-X".
        auto copy = copyOf(QString::number(i), "X", 2000, releases[i].first);
        copy.styles = releases[i].second;
        copies.append(copy);
    }
    return copies;
}

// Counted by copies, rock would win three to two. Counted by releases it is one rock against two
// jazz, so jazz wins and the rock release moves there with its artist.
TEST(SortingEngine, ArtistGenreCountsEachReleaseOnce)
{
    QList<SortableCopy> copies = artistReleases({{{"Rock"}, {}}, {{"Jazz"}, {}}, {{"Jazz"}, {}}});
    // Two more copies of the rock release (another edition and a second copy) count nothing.
    for (const char *id : {"dup1", "dup2"}) {
        // Keeps the release id "r-0", which is what must stop this copy from counting again.
        auto again = copies.first();
        again.copyId = id;
        again.editionId = "other-edition";
        copies.append(again);
    }
    const SortingEngine engine(test::config(), copies);
    const ArtistGenreInfo *info = engine.artist("a-X");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->releaseCounts, (QList<std::pair<QString, int>>{{"rock", 1}, {"jazz", 2}}));
    EXPECT_EQ(info->computedGenre, "jazz");
    EXPECT_TRUE(info->mixed());
    EXPECT_EQ(engine.placementOf(copies.first()).group, "jazz");
}

TEST(SortingEngine, ArtistGenreTieBreaks)
{
    // The number of releases decides first, then the summed score, then shelf order. In the second
    // case jazz is listed first, yet rock wins two against two by its place on the shelf. In the
    // last, pop's two releases beat one rock release with an extra matching style.
    const struct {
        const char *name;
        QList<std::pair<QStringList, QStringList>> releases;
        QString winner;
    } cases[] = {
        {"higher summed score", {{{"Rock"}, {}}, {{"Rock"}, {"Hard Rock"}}, {{"Jazz"}, {"Free Jazz", "Jazz Rock"}}, {{"Jazz"}, {}}}, "jazz"},
        {"equal sums: first in shelf order", {{{"Jazz"}, {}}, {{"Jazz"}, {}}, {{"Rock"}, {}}, {{"Rock"}, {}}}, "rock"},
        {"higher count", {{{"Pop"}, {}}, {{"Rock"}, {"Rock"}}, {{"Pop"}, {}}}, "pop"},
    };
    for (const auto &c : cases) {
        const SortingEngine engine(test::config(), artistReleases(c.releases));
        EXPECT_EQ(engine.artist("a-X")->computedGenre, c.winner) << c.name;
    }
}

TEST(SortingEngine, ManualGenreOnlyWhileItExists)
{
    auto rockCopy = copyOf("1", "X", 2000, {"Rock"});
    // The stored id wins over the Rock tag only if it names a configured genre; "deleted-genre"
    // does not, so the computed genre applies.
    const struct {
        std::optional<QString> stored;
        std::optional<QString> manual;
        QString group;
    } cases[] = {
        {"pop", "pop", "pop"},
        {"deleted-genre", std::nullopt, "rock"},
        {std::nullopt, std::nullopt, "rock"},
    };
    for (const auto &c : cases) {
        rockCopy.mainGenreId = c.stored;
        const SortingEngine engine(test::config(), {rockCopy});
        EXPECT_EQ(engine.artist("a-X")->manualGenre, c.manual);
        EXPECT_EQ(engine.placementOf(rockCopy).group, c.group);
    }
}

// Without an artist id the three spellings all normalise to "cure" and meet under "name:cure".
TEST(SortingEngine, ArtistsWithoutLinkGroupByNormalisedName)
{
    auto first = copyOf("1", "The Cure", 1980, {"Rock"});
    auto second = copyOf("2", "Cure", 1982, {"Pop"});
    auto third = copyOf("3", "CURE!", 1985, {});
    // Works through pointers so that the originals change before they are copied into the engine's
    // list.
    for (SortableCopy *copy : {&first, &second, &third})
        copy->artistId.reset();
    const SortingEngine engine(test::config(), {first, second, third});
    ASSERT_EQ(engine.artists().size(), 1);
    EXPECT_EQ(engine.artists().first().first, "name:cure");
    EXPECT_EQ(engine.artists().first().second.artistName, "The Cure");
    // Rock and Pop once each, equal sums: Rock stands first. The untagged release still gets it.
    EXPECT_EQ(engine.placementOf(third).group, "rock");
}

// With soundtracks as compilations, the Vangelis soundtrack is placed by its own genre, which
// matches nothing, and lands in "@other". Otherwise it follows its artist, whose one matched
// release makes him rock.
TEST(SortingEngine, CompilationsAreLeftOutOfTheArtistAnalysis)
{
    auto various = copyOf("1", "Various Artists", 2000, {"Jazz"});
    auto soundtrack = copyOf("2", "Vangelis", 1982, {"Stage & Screen"});
    auto vangelisRock = copyOf("3", "Vangelis", 1975, {"Rock"});
    const SortingEngine counting(test::config(CompilationMode::inGenre, false), {various, soundtrack, vangelisRock});
    const SortingEngine skipping(test::config(CompilationMode::inGenre, true), {various, soundtrack, vangelisRock});
    EXPECT_FALSE(counting.artist("a-Various Artists"));
    EXPECT_EQ(counting.artists().size(), 1);
    EXPECT_EQ(counting.artist("a-Vangelis")->releaseCounts.size(), 1); // only rock matched
    EXPECT_EQ(skipping.placementOf(soundtrack).group, "@other");
    EXPECT_EQ(counting.placementOf(soundtrack).group, "rock");
    EXPECT_EQ(skipping.placementOf(various).group, "jazz"); // its release genre, at the end
}

// One engine serves both languages: labels are looked up at each call, not stored at construction.
// "Jazz" is the configured genre name and stays untranslated.
TEST(SortingEngine, LabelsGroupsInTheCurrentLanguage)
{
    const SortingEngine engine(test::config(), {});
    const struct {
        const char *language;
        QStringList labels;
    } cases[] = {
        {"en", {"Jazz", "Compilations", "Other", "Unknown"}},
        {"de", {"Jazz", "Sampler", "Sonstige", "Unbekannt"}},
    };
    for (const auto &[language, labels] : cases) {
        setCurrentL10n(lookupAppLocalizations(language));
        QStringList shown;
        for (const char *group : {"jazz", "@compilations", "@other", "gone"})
            shown.append(engine.groupLabel(group));
        EXPECT_EQ(shown, labels) << language;
    }
    // The language is global, so later tests in the same process would otherwise see German
    // labels.
    setCurrentL10n(lookupAppLocalizations("en"));
}

TEST(CompilationMode, ParsesStoredNames)
{
    EXPECT_EQ(parseCompilationMode(u"separate"), CompilationMode::separate);
    // Matching is case-sensitive, and whatever is not recognised, empty and null included, falls
    // back to inGenre.
    for (const QString &text : {QString("inGenre"), QString("Separate"), QString(""), QString()})
        EXPECT_EQ(parseCompilationMode(text), CompilationMode::inGenre) << text.toStdString();
    EXPECT_EQ(storedCode(CompilationMode::separate), "separate");
}

} // namespace
