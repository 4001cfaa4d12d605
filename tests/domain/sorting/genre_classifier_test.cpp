/*
 * Checks how free-form genre and style tags are mapped to the main genres of the shelf. A tag is
 * folded, scored against the names and aliases of each genre, and given to the best one, with ties
 * going to the genre that stands first. The results for a record's tags are then summed into
 * weighted scores, and strongest() picks the winner. Two helpers recognise compilations by the
 * artist name and soundtracks by the tags.
 */
#include "domain/sorting/genre_classifier.h"
#include "sorting_fixtures.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// genre is the id of the expected main genre; nullopt means the tag belongs to none.
struct TagCase {
    QString tag;
    std::optional<QString> genre;
};

TEST(GenreClassifier, MapsTagsByWholeWordsAndShelfOrder)
{
    QList<MainGenre> genres = test::mainGenres();
    // The order value decides ties, so Indie has to stand behind Rock for the cases below to hold.
    genres.append({"indie", "Indie", {"Pop Rock"}, 4}); // scores 2 on "indie pop rock" like Rock
    const GenreClassifier classifier(genres);
    const QList<TagCase> cases = {
        {"Rock", "rock"},
        {"Progressive Rock", "rock"},  // suffix
        {"Jazz-Rock", "jazz"},         // Jazz's alias is equal (3), Rock only the suffix (2)
        {"Hard Rock Revival", "rock"}, // a run inside the tag
        {"Indie Pop Rock", "rock"},    // Rock and Indie both score 2: Rock stands first
        {"Pop Rock", "indie"},         // equal beats suffix
        {"Krautrock", std::nullopt},   // never inside a word
        {"Opera Buffa", "classical"},  // by alias
        {"Électronique", std::nullopt},
        {"!!!", std::nullopt}, // folds to nothing
        {"", std::nullopt},
        {"ROCK & ROLL", "rock"}, // a run: "rock and roll"
    };
    for (const auto &[tag, genre] : cases)
        EXPECT_EQ(classifier.map(tag), genre) << tag.toStdString();
    // The second answer comes from the cache, keyed by the folded tag.
    EXPECT_EQ(classifier.map("Jazz-Rock"), "jazz");
    EXPECT_EQ(classifier.map("jazz rock"), "jazz");
}

TEST(GenreClassifier, OrdersGenresBySortOrderAndRanksThem)
{
    // The genres are passed out of order. Ranks are positions after sorting, 0 to 2, and not the
    // order values 2, 5 and 9 themselves.
    const GenreClassifier classifier({{"b", "Blues", {}, 5}, {"a", "Ambient", {}, 2}, {"c", "Country", {}, 9}});
    QStringList order;
    for (const MainGenre &genre : classifier.genres())
        order.append(genre.id);
    EXPECT_EQ(order, QStringList({"a", "b", "c"}));
    EXPECT_EQ(classifier.rankOf("a"), 0);
    EXPECT_EQ(classifier.rankOf("c"), 2);
    // An unknown id gets a rank far behind the real ones, so it sorts last without special
    // handling.
    EXPECT_EQ(classifier.rankOf("nope"), 1048576);
    EXPECT_EQ(classifier.byId("b")->name, "Blues");
    EXPECT_FALSE(classifier.byId("nope"));
}

TEST(GenreClassifier, WeighsGenreTagsAboveStyleTags)
{
    const GenreClassifier classifier({{"rock", "Rock", {}, 0}, {"pop", "Pop", {}, 1}});
    // A genre tag weighs 1 and a style tag 0.5. "Rock" gives 1, and "Pop Rock" adds 0.5 to rock
    // through its suffix, making 1.5; "Pop" gives pop 0.5. "Funk" matches no genre and leaves no
    // entry.
    const GenreScores scores = classifier.scores({"Rock", "Funk"}, {"Pop Rock", "Pop"});
    EXPECT_EQ(scores, GenreScores({{"rock", 1.5}, {"pop", 0.5}}));
    EXPECT_EQ(classifier.strongest(scores), "rock");
    // The map keeps the order of the first contribution.
    EXPECT_EQ(classifier.scores({}, {"Pop", "Rock"}), GenreScores({{"pop", 0.5}, {"rock", 0.5}}));
    EXPECT_TRUE(classifier.scores({"Funk"}, {"!!"}).isEmpty());
}

TEST(GenreClassifier, StrongestBreaksTiesByRankWhateverTheMapOrder)
{
    const GenreClassifier classifier(test::mainGenres());
    // The tie between rock and pop is given in both insertion orders and must have the same
    // winner. A highest score of zero counts as no winner at all.
    const struct {
        GenreScores scores;
        std::optional<QString> winner;
    } cases[] = {
        {{{"pop", 1.0}, {"rock", 1.0}}, "rock"},
        {{{"rock", 1.0}, {"pop", 1.0}}, "rock"},
        {{{"rock", 0.5}, {"pop", 1.0}}, "pop"},
        {{{"elsewhere", 2.0}, {"pop", 2.0}}, "pop"}, // an id that is no main genre ranks last
        {{}, std::nullopt},
        {{{"rock", 0.0}}, std::nullopt},
    };
    for (const auto &[scores, winner] : cases)
        EXPECT_EQ(classifier.strongest(scores), winner);
}

TEST(GenreClassifier, EmptyGenreListMapsNothing)
{
    // With no genres to match, a tag stays unmapped and any id has the rank of an unknown one.
    const GenreClassifier classifier({});
    EXPECT_FALSE(classifier.map("Rock"));
    EXPECT_EQ(classifier.rankOf("rock"), 1048576);
}

TEST(CompilationTexts, RecognisesVariousArtists)
{
    // The name must match as a whole once case and punctuation are ignored. A band that merely
    // contains the words, such as "The Various", is not a compilation.
    const std::pair<QString, bool> cases[] = {
        {"Various Artists", true},
        {"VARIOUS", true},
        {"V.A.", true},
        {"VA", true},
        {"Verschiedene Künstler", true},
        {"Verschiedene Interpreten", true},
        {"Diverse", true},
        {"Diverse Interpreten", true},
        {"Sampler", true},
        {"Various Artists Orchestra", false},
        {"The Various", false},
        {"", false},
    };
    for (const auto &[artist, expected] : cases)
        EXPECT_EQ(isVariousArtists(artist), expected) << artist.toStdString();
}

TEST(CompilationTexts, RecognisesSoundtrackTags)
{
    // One matching tag in either list is enough. Matching goes by whole words, so "Scores" and
    // "Musicals" do not count as "score" and "musical", while the plural "Soundtracks" is
    // accepted.
    const struct {
        QStringList genres;
        QStringList styles;
        bool expected;
    } cases[] = {
        {{"Film Score"}, {}, true},
        {{}, {"Soundtrack Album"}, true},
        {{"Stage & Screen"}, {}, true},
        {{"Musical"}, {}, true},
        {{"Rock"}, {"Original Soundtracks"}, true},
        {{"Scores of Hits"}, {}, false},
        {{"Musicals Revue"}, {}, false},
        {{"Rock"}, {"Pop"}, false},
        {{}, {}, false},
    };
    for (const auto &[genres, styles, expected] : cases)
        EXPECT_EQ(isSoundtrack(genres, styles), expected) << genres.join(',').toStdString();
}

} // namespace
