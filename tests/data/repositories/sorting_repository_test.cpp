// Sorting inputs, preferences, genres and rules, and applying and undoing shelving plans.
#include "data/repositories/shelf_repository.h"
#include "data/repositories/sorting_repository.h"
#include "domain/compartment_names.h"
#include "domain/sorting/shelving_planner.h"
#include "shelf_fixture.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Drives SortingRepository against a real database and checks both what its calls return and the
// rows they leave. The first tests cover its inputs: preferences, the snapshot, placement rules,
// main genres and the compilation mark. PlanTest then follows the whole path from a snapshot
// through the engine and the planner to a ShelvingPlan, which is applied and taken back with the
// list of previous locations that apply returned.
const QString K1 = QStringLiteral("k1");
const QString K2 = QStringLiteral("k2");

struct SortingRepositoryTest : ::testing::Test {
    ShelfWorld w;
    // Uses the world's connection and writer, so it has to be declared after w, which is then
    // built first and destroyed last.
    SortingRepository sorting{*w.db, w.writer};
};

TEST_F(SortingRepositoryTest, ConfigurationFromPreferences)
{
    // Only the exact words count. Separate with a capital and no in place of false are both
    // unknown values, so they give the same result as no preference at all: compilations within
    // their genre, and soundtracks treated as compilations.
    const struct {
        std::optional<QString> compilations;
        std::optional<QString> soundtracks;
        CompilationMode mode;
        bool soundtracksAsCompilations;
    } cases[] = {
        {std::nullopt, std::nullopt, CompilationMode::inGenre, true},
        {QString("separate"), QString("false"), CompilationMode::separate, false},
        {QString("Separate"), QString("no"), CompilationMode::inGenre, true},
        {QString("inGenre"), QString("true"), CompilationMode::inGenre, true},
    };
    for (const auto &c : cases) {
        // A new world for each row keeps preferences of an earlier row from standing in for ones
        // that are absent here.
        ShelfWorld world;
        SortingRepository repo(*world.db, world.writer);
        if (c.compilations)
            world.pref("sorting.compilations", *c.compilations);
        if (c.soundtracks)
            world.pref("sorting.soundtracksAsCompilations", *c.soundtracks);
        const SortingConfig config = await(repo.config());
        EXPECT_EQ(config.compilationMode, c.mode);
        EXPECT_EQ(config.soundtracksAsCompilations, c.soundtracksAsCompilations);
    }
    // The setters have to store the very words that config recognises, so the raw preference texts
    // are checked.
    await(sorting.setCompilationMode(CompilationMode::separate));
    await(sorting.setSoundtracksAsCompilations(false));
    EXPECT_EQ(await(sorting.pref("sorting.compilations")), QString("separate"));
    EXPECT_EQ(await(sorting.pref("sorting.soundtracksAsCompilations")), QString("false"));
}

TEST_F(SortingRepositoryTest, SnapshotReadsGenresRulesSlotsAndCopies)
{
    // Both genres share sort order 5. The snapshot still lists them in a definite order, Jazz
    // before Rock although Rock was written first, and numbers them 0 and 1 instead of repeating
    // the stored 5.
    w.write("main_genres", "g-rock", {{"name", "Rock"}, {"sort_order", 5}});
    w.write("main_genres", "g-jazz", {{"name", "Jazz"}, {"sort_order", 5}});
    w.twoCompartments("artistYear");
    w.write("shelves", "s1", {{"name", "Hall"}});
    w.write("compartments", K2, {{"media", "cd"}, {"capacity", 40}});
    await(sorting.setRule("g-jazz", SortMedium::lp, {K1}));
    w.write("placement_rules", "rule:@other|cd", {{"target", "@other"}, {"media_type", "cd"}}); // live, empty
    w.copy(SeedCopy("c1").by("Miles Davis").from(1959).in(K1, 1).labelled("Columbia", "CL 1355").tagged({"Jazz"}));
    w.write("artists", "a1", {{"name", "Miles Davis"}, {"sort_name", "Davis, Miles"}, {"main_genre_id", "g-jazz"}});
    w.write("artists", "a2", {{"name", "Gil Evans"}});
    // The credit with the lowest position decides the artist fields, so the copy takes its sort
    // name and main genre from a1 and nothing from a2.
    w.write("release_artists", "ra1", {{"release_id", "r-c1"}, {"artist_id", "a1"}, {"position", 0}});
    w.write("release_artists", "ra2", {{"release_id", "r-c1"}, {"artist_id", "a2"}, {"position", 1}});

    SortingSnapshot snapshot = await(sorting.snapshot());
    EXPECT_EQ(snapshot.config.genres, QList<MainGenre>({{"g-jazz", "Jazz", {}, 0}, {"g-rock", "Rock", {}, 1}}));
    EXPECT_EQ(snapshot.compartmentOrder, CompartmentOrder::artistYear);
    // A rule's key joins target and medium, and an LP rule is kept under vinyl. The @other row for
    // CDs names no compartments, so it is left out although it is not deleted.
    EXPECT_EQ(snapshot.rules.keys(), QStringList({"g-jazz|vinyl"}));
    ASSERT_EQ(snapshot.compartmentSlots.size(), 2);
    // A slot's label puts the shelf's name before the display form of the compartment's own name.
    EXPECT_EQ(snapshot.compartmentSlots.at(1).label, "Hall · " + compartmentDisplayName("Compartment A"));
    EXPECT_EQ(snapshot.compartmentSlots.at(1).media, CompartmentMedia::cd);
    EXPECT_EQ(snapshot.compartmentSlots.at(1).capacity, 40);
    ASSERT_EQ(snapshot.copies.size(), 1);
    const SortableCopy copy = snapshot.copies.first();
    EXPECT_EQ(copy.artistId, QString("a1"));
    EXPECT_EQ(copy.sortName, QString("Davis, Miles"));
    EXPECT_EQ(copy.mainGenreId, QString("g-jazz"));
    EXPECT_EQ(copy.year, 1959);
    EXPECT_EQ(copy.genres, QStringList({"Jazz"}));
    EXPECT_EQ(copy.label, QString("Columbia"));
    EXPECT_EQ(copy.catalogNumber, QString("CL 1355"));
    EXPECT_EQ(copy.compartmentId, K1);
    EXPECT_EQ(copy.position, 1);

    // The first credited artist deleted: no artist fields, the second credit is not tried.
    w.write("artists", "a1", {{"deleted", 1}});
    snapshot = await(sorting.snapshot());
    EXPECT_EQ(snapshot.copies.first().artistId, std::nullopt);
    EXPECT_EQ(snapshot.copies.first().sortName, std::nullopt);
    // A copy whose release is deleted is no sortable copy.
    w.write("releases", "r-c1", {{"deleted", 1}});
    // c1 is the only copy, so leaving it out makes the list empty.
    EXPECT_TRUE(await(sorting.sortableCopies()).isEmpty());
}

TEST_F(SortingRepositoryTest, RulesAreDeletedByAnEmptyListAndRevived)
{
    const qint64 before = w.changeCount();
    // Clearing a rule that was never set must not create a deleted row or record a change.
    await(sorting.setRule("@other", SortMedium::cd, {}));
    EXPECT_EQ(w.changeCount(), before);
    await(sorting.setRuleForAll({"@other", "@compilations"}, SortMedium::cd, {K1, K2}));
    // The row id is built from target and medium, so there is one row for each pair, and setting a
    // rule again finds the same one.
    EXPECT_EQ(w.rows("SELECT id, target, media_type, compartment_ids, deleted FROM placement_rules ORDER BY id"),
              QStringList({"rule:@compilations|cd|@compilations|cd|[\"k1\",\"k2\"]|0", "rule:@other|cd|@other|cd|[\"k1\",\"k2\"]|0"}));
    await(sorting.setRule("@other", SortMedium::cd, {}));
    // Clearing keeps the row, marked deleted and with an empty list, while rules() no longer gives
    // it.
    EXPECT_EQ(w.rows("SELECT compartment_ids, deleted FROM placement_rules WHERE id = 'rule:@other|cd'"),
              QStringList({"[]|1"}));
    EXPECT_EQ(await(sorting.rules()).keys(), QStringList({"@compilations|cd"}));
    // Setting the rule again reuses that row: its deleted mark goes back to 0 and the new list
    // replaces the empty one.
    await(sorting.setRule("@other", SortMedium::cd, {K2}));
    EXPECT_EQ(w.rows("SELECT compartment_ids, deleted FROM placement_rules WHERE id = 'rule:@other|cd'"),
              QStringList({"[\"k2\"]|0"}));
}

TEST_F(SortingRepositoryTest, GenresAreSavedReorderedAndDeletedWithTheirRulesAndArtists)
{
    // The name and the aliases are trimmed and the blank alias is dropped, which leaves hard rock
    // and grunge.
    const QString first = await(sorting.saveGenre(" Rock ", {" hard rock ", "", "grunge"}));
    const QString second = await(sorting.saveGenre("Jazz", {}));
    // A deleted genre must not influence the next sort order: Pop gets 2, following Jazz at 1, and
    // not 10.
    w.write("main_genres", "old", {{"name", "Old"}, {"sort_order", 9}, {"deleted", 1}});
    const QString third = await(sorting.saveGenre("Pop", {}));
    EXPECT_EQ(w.rows("SELECT name, aliases, sort_order FROM main_genres WHERE deleted = 0 ORDER BY sort_order"),
              QStringList({"Rock|[\"hard rock\",\"grunge\"]|0", "Jazz|[]|1", "Pop|[]|2"}));
    // With an id given, the genre is renamed in place; without one, a new genre is created.
    await(sorting.saveGenre("Rock'n'Roll", {}, first));
    // The place in this list becomes the new order, so Pop, created last, comes first.
    await(sorting.reorderGenres({third, first, second}));
    QStringList names;
    for (const MainGenre &genre : await(sorting.genres()))
        names.append(genre.name);
    EXPECT_EQ(names, QStringList({"Pop", "Rock'n'Roll", "Jazz"}));

    await(sorting.setRule(second, SortMedium::lp, {K1}));
    await(sorting.setRule(second, SortMedium::cd, {K2}));
    w.write("artists", "a1", {{"name", "Miles"}});
    await(sorting.setArtistGenre("a1", second));
    // Deleting Jazz also has to delete its rules for both media and clear it from the artist, or
    // these would go on pointing to a genre that is gone.
    await(sorting.deleteGenre(second));
    EXPECT_EQ(w.rows("SELECT deleted FROM main_genres WHERE id = ?", {second}), QStringList({"1"}));
    EXPECT_EQ(w.rows("SELECT id, deleted FROM placement_rules ORDER BY id"),
              QStringList({"rule:" + second + "|cd|1", "rule:" + second + "|vinyl|1"}));
    EXPECT_EQ(w.rows("SELECT main_genre_id FROM artists WHERE id = 'a1'"), QStringList({"NULL"}));
}

TEST_F(SortingRepositoryTest, SuggestGenresCreatesTheMissingOnesMostUsedFirst)
{
    for (const QString id : {"j1", "j2", "j3"})
        w.copy(SeedCopy(id).tagged({"Jazz"}));
    w.copy(SeedCopy("r1").tagged({"Rock"}));
    w.copy(SeedCopy("e1").tagged({"Electronic"}));
    w.copy(SeedCopy("e2").tagged({"Electronic"}));
    // Matching ignores case: rock already covers the tag Rock, so only Jazz and Electronic are
    // missing and the count is 2.
    w.write("main_genres", "mine", {{"name", "rock"}});
    EXPECT_EQ(await(sorting.suggestGenres()), 2);
    // Jazz with three copies comes before Electronic with two, and both are placed after the
    // existing genre at 0.
    EXPECT_EQ(w.rows("SELECT name, sort_order FROM main_genres WHERE deleted = 0 ORDER BY sort_order, name"),
              QStringList({"rock|0", "Jazz|1", "Electronic|2"}));
    // A second call finds each tag covered and creates nothing.
    EXPECT_EQ(await(sorting.suggestGenres()), 0);
}

TEST_F(SortingRepositoryTest, ReleaseCompilationMarkIsStoredAsGiven)
{
    w.copy(SeedCopy("c"));
    // The mark has three states, and no mark must come back as null, not as false. It is tried
    // last, so that it has to clear a stored value.
    for (const std::optional<bool> mark : {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
        await(sorting.setReleaseCompilation("r-c", mark));
        EXPECT_EQ(await(sorting.sortableCopies()).first().compilation, mark);
    }
}

// A plan from the planner on two small compartments with overflow; applying it and undoing it.
struct PlanTest : SortingRepositoryTest {
    // The rule offers k1 with two places and k2 with one, three places for five records. By
    // artist, Adams and Beck fill k1 and Cash takes k2, leaving Dylan and Eno over. k3 is on a
    // shelf of its own, so that it can be deleted without touching the rule's compartments.
    void SetUp() override
    {
        w.twoCompartments("artistYear");
        w.write("compartments", K1, {{"capacity", 2}});
        w.write("compartments", K2, {{"capacity", 1}});
        w.shelf("s2", "Other", 1);
        w.compartment("k3", "s2");
        w.copy(SeedCopy("a").by("Adams").in("k3", 1));
        w.copy(SeedCopy("b").by("Beck").in(K2, 1));
        w.copy(SeedCopy("c").by("Cash").in("k3", 2));
        w.copy(SeedCopy("d").by("Dylan"));
        w.copy(SeedCopy("e").by("Eno").in(K1, 1));
        await(sorting.setRule("@other", SortMedium::lp, {K1, K2}));
    }
    ShelvingPlan plan()
    {
        const SortingSnapshot snapshot = await(sorting.snapshot());
        const auto engine = snapshot.engine();
        // The planner is given the engine, the rules and the slots from one snapshot, so they
        // describe the same state of the collection.
        const ShelvingPlanner planner(*engine, snapshot.rules, snapshot.compartmentSlots);
        // The overflow choice uses the same key as the rule; here the copies that do not fit are
        // to be left without a place.
        return planner.plan(snapshot.copies, {{"@other|vinyl", OverflowChoice::leaveUnplaced}},
                            {SortMedium::lp, SortMedium::ep, SortMedium::cd}, ShelvingMode::full, true);
    }
    // One text for each copy, such as a=k3:1 before the plan is applied, and d=-:- for a copy
    // without a place.
    QStringList locations()
    {
        QStringList all;
        for (const QString id : {"a", "b", "c", "d", "e"})
            all.append(id + "=" + w.location(id));
        return all;
    }
};

TEST_F(PlanTest, ApplyThenRestorePutsEveryCopyBack)
{
    const QStringList before = locations();
    const ShelvingPlan planned = plan();
    // Without overflow the plan would not take e out of k1, and undoing that would go untested.
    ASSERT_FALSE(planned.overflow.isEmpty());
    const QList<PreviousLocation> previous = await(sorting.apply(planned));
    ASSERT_EQ(previous.size(), planned.moves.size());
    // The previous locations follow the order of the moves, one for each.
    for (qsizetype i = 0; i < previous.size(); ++i)
        EXPECT_EQ(previous.at(i).copyId, planned.moves.at(i).copy.copyId);
    EXPECT_EQ(w.contents(K1), QStringList({"a:1", "b:2"}));
    EXPECT_EQ(w.contents(K2), QStringList({"c:1"}));
    // Shows that applying changed something; otherwise the comparison after the undo would hold
    // without any restoring.
    EXPECT_NE(locations(), before);

    await(sorting.restore(previous));
    EXPECT_EQ(locations(), before);
}

// The mended fault: a compartment deleted between apply and undo gets no copies back.
TEST_F(PlanTest, RestoreAfterTheFormerCompartmentWasDeletedLeavesThoseCopiesUnplaced)
{
    const QList<PreviousLocation> previous = await(sorting.apply(plan()));
    ShelfRepository shelves(*w.db, w.writer);
    // Deleting the shelf takes k3 with it, the former place of a and c. b and e came from k2 and
    // k1, which remain, so these two still go back.
    await(shelves.deleteShelf("s2"));
    await(sorting.restore(previous));
    EXPECT_EQ(w.location("a"), "-:-");
    EXPECT_EQ(w.location("c"), "-:-");
    EXPECT_EQ(w.location("b"), "k2:1");
    EXPECT_EQ(w.location("e"), "k1:1");
    EXPECT_EQ(w.location("d"), "-:-");
    // Asks the table itself, so that no copy row may keep the id of the deleted compartment,
    // whatever location shows.
    EXPECT_EQ(w.rows("SELECT COUNT(*) FROM copies WHERE compartment_id = 'k3'"), QStringList({"0"}));
}

} // namespace
