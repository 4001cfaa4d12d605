// Numbering inside compartments: orders, custom criteria, deferred batches, stored preferences.
#include "data/repositories/compartment_positions.h"
#include "data/sync/sync_transaction.h"
#include "domain/sorting/sorting_engine.h"
#include "shelf_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvale;
using namespace quorvale::test;

namespace {

const QString K1 = QStringLiteral("k1");
const QString K2 = QStringLiteral("k2");

// Four copies standing 1..4 in k1; with a main genre "Jazz", only Zappa's release belongs to it.
void seedFour(ShelfWorld &w)
{
    // Without this row the "Jazz" tag would match no main genre, and the genre orders could not
    // set Zappa apart.
    w.write("main_genres", "g-jazz", {{"name", "Jazz"}});
    w.copy(SeedCopy("a").by("Zappa").from(1970).in(K1, 1).tagged({"Jazz"}));
    w.copy(SeedCopy("b").by("The Beatles").from(1969).in(K1, 2));
    w.copy(SeedCopy("c").by("Abba").from(1975).in(K1, 3));
    w.copy(SeedCopy("d").by("Various Artists").titled("Hits").in(K1, 4));
}

struct PositionsTest : ::testing::Test {
    ShelfWorld w;
    // Declared after the world, whose writer it is looked up by.
    std::shared_ptr<CompartmentPositions> positions = CompartmentPositions::of(w.writer);

    void SetUp() override { w.twoCompartments("genreArtistYear"); }
};

TEST(SortStepTest, ParsesAndEncodesStoredLists)
{
    using S = SortCriterion;
    // Used when nothing is stored at all; a stored empty text means an empty list instead.
    const QList<SortStep> defaults{{S::genre, false}, {S::artist, false}, {S::year, false}};
    // Parsing drops what it can't read and keeps the rest: in "Year,foo,artist" the capital and
    // the unknown word cost two entries and artist stays. A repeated criterion keeps its first
    // direction, so "year,year-" is year ascending. "label -" has a space before the minus and
    // yields nothing, while the space after the comma in "year-, title" does no harm.
    const struct {
        std::optional<QString> text;
        QList<SortStep> steps;
    } cases[] = {
        {std::nullopt, defaults},
        {QString(""), {}},
        {QString("year-, title"), {{S::year, true}, {S::title, false}}},
        {QString("year,year-"), {{S::year, false}}},
        {QString("Year,foo,artist"), {{S::artist, false}}},
        {QString("label -"), {}},
        {QString("catalogNumber-,,purchaseDate"), {{S::catalogNumber, true}, {S::purchaseDate, false}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SortStep::parseList(c.text), c.steps) << c.text.value_or("<none>").toStdString();

    // A trailing minus marks a descending step, and the encoder writes no spaces, so the stored
    // text has one fixed form.
    const QList<SortStep> list{{S::year, true}, {S::title, false}};
    EXPECT_EQ(SortStep::encodeList(list), "year-,title");
    EXPECT_EQ(SortStep::parseList(SortStep::encodeList(list)), list);
    EXPECT_EQ(SortStep::encodeList({}), "");

    const SortStep step{S::label, false};
    EXPECT_EQ(step.toggled().toggled(), step);
    EXPECT_NE(step.toggled(), step);
    // Both directions of a criterion must differ in hash as well as in equality, so the direction
    // has to enter the hash.
    EXPECT_NE(qHash(step.toggled()), qHash(step));
}

TEST_F(PositionsTest, OneInstancePerWriter)
{
    // Compares the shared pointers, so it asks for the same object, not an equal one. Callers that
    // look it up separately thus share one open batch.
    EXPECT_EQ(CompartmentPositions::of(w.writer), positions);
    ShelfWorld other;
    EXPECT_NE(CompartmentPositions::of(other.writer), positions);
}

TEST_F(PositionsTest, StoredOrderReadsLeniently)
{
    EXPECT_EQ(await(positions->order()), CompartmentOrder::genreArtistYear);
    w.pref("shelves.compartmentOrder", "manual");
    EXPECT_EQ(await(positions->order()), CompartmentOrder::manual);
    w.pref("shelves.compartmentOrder", "byColour");
    // "byColour" names no order, so reading falls back to the default and raises no error.
    EXPECT_EQ(await(positions->order()), CompartmentOrder::genreArtistYear);
    // A deleted row counts as absent.
    w.write("synced_prefs", "shelves.compartmentOrder", {{"value", "artistYear"}, {"deleted", 1}});
    EXPECT_EQ(await(positions->order()), CompartmentOrder::genreArtistYear);
    // Setting it again brings the row back.
    await(positions->setOrder(CompartmentOrder::manual));
    EXPECT_EQ(await(positions->order()), CompartmentOrder::manual);
}

TEST_F(PositionsTest, ArrangeNumbersEachOrderAndLeavesManualAlone)
{
    // The seed stands as a, b, c, d. By genre, Zappa's Jazz release leads and the rest follow by
    // artist, Abba before The Beatles. By artist alone Zappa comes after both. By "year-" it runs
    // 1975, 1970, 1969, and d has no year. Various Artists stays last in both artist orders.
    const struct {
        QString order;
        QString criteria;
        QStringList contents;
    } cases[] = {
        {"genreArtistYear", "", {"a:1", "c:2", "b:3", "d:4"}},
        {"artistYear", "", {"c:1", "b:2", "a:3", "d:4"}},
        {"custom", "year-", {"c:1", "a:2", "b:3", "d:4"}},
        {"custom", "genre,title-", {"a:1", "d:2", "b:3", "c:4"}}, // equal titles: by copy id
        {"manual", "", {"a:1", "b:2", "c:3", "d:4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.order + " " + c.criteria).toStdString());
        // Every case gets its own world, because arranging rewrites the positions that the next
        // case expects to find as seeded.
        ShelfWorld world;
        world.twoCompartments();
        auto local = CompartmentPositions::of(world.writer);
        seedFour(world);
        world.pref("shelves.compartmentOrder", c.order);
        world.pref("shelves.compartmentCriteria", c.criteria);
        // Taken after the preferences are written, since those writes enter the change log too.
        const qint64 before = world.changeCount();
        // The empty entry beside k1 stands for a copy without a compartment; it must be skipped
        // and not keep k1 from being numbered.
        await(local->arrange(CompartmentIds{K1, std::nullopt}));
        EXPECT_EQ(world.contents(K1), c.contents);
        // The seeded positions already equal the expected ones here, so only the change count can
        // show that manual order was left alone.
        if (c.order == "manual") {
            EXPECT_EQ(world.changeCount(), before);
        }
        // An ordered compartment writes nothing when arranged again.
        const qint64 settled = world.changeCount();
        // Rewriting equal positions would send needless changes to other devices, so only
        // positions that differ may be written.
        await(local->arrange(CompartmentIds{K1}));
        EXPECT_EQ(world.changeCount(), settled);
    }
}

TEST_F(PositionsTest, ArrangeOfNothingWritesNothing)
{
    seedFour(w);
    const qint64 before = w.changeCount();
    // Two kinds of nothing: a set whose only entry is no compartment, and a set without entries.
    await(positions->arrange(CompartmentIds{std::nullopt}));
    await(positions->arrange(CompartmentIds{}));
    EXPECT_EQ(w.changeCount(), before);
}

TEST_F(PositionsTest, RecalculateInManualClosesGapsInPresentOrder)
{
    // In manual order the present positions decide and copies without one go last: x moves from 2
    // to 1, y from 5 to 2, and z gets 3. Sorting by artist would have put Zed last.
    w.pref("shelves.compartmentOrder", "manual");
    w.copy(SeedCopy("x").by("Zed").in(K1, 2));
    w.copy(SeedCopy("y").by("Abba").in(K1, 5));
    w.copy(SeedCopy("z").by("Abba").in(K1));
    // The result counts the copies whose position changed, so a second run over the closed
    // numbering returns 0.
    EXPECT_EQ(await(positions->recalculate()), 3);
    EXPECT_EQ(w.contents(K1), QStringList({"x:1", "y:2", "z:3"}));
    EXPECT_EQ(await(positions->recalculate()), 0);
}

TEST_F(PositionsTest, SetOrderRenumbersAndSetCriteriaOnlyWhenCustom)
{
    seedFour(w);
    w.pref("shelves.compartmentOrder", "manual");
    const qint64 before = w.changeCount();
    // The criteria are stored under any order but take effect only under custom, so in manual this
    // costs one change and moves no copy.
    await(positions->setCriteria({{SortCriterion::year, false}}));
    EXPECT_EQ(w.changeCount(), before + 1); // the preference alone
    EXPECT_EQ(w.contents(K1), QStringList({"a:1", "b:2", "c:3", "d:4"}));
    EXPECT_EQ(await(positions->criteria()), QList<SortStep>({{SortCriterion::year, false}}));

    // Switching to custom renumbers at once with the criteria stored earlier: 1969, 1970, 1975,
    // then d without a year.
    await(positions->setOrder(CompartmentOrder::custom));
    EXPECT_EQ(w.contents(K1), QStringList({"b:1", "a:2", "c:3", "d:4"}));
    // Now custom is active, so the same call that only stored a preference before also renumbers.
    await(positions->setCriteria({{SortCriterion::year, true}}));
    EXPECT_EQ(w.contents(K1), QStringList({"c:1", "a:2", "b:3", "d:4"}));
    EXPECT_EQ(w.rows("SELECT value FROM synced_prefs WHERE id = 'shelves.compartmentCriteria'"),
              QStringList({"year-"}));
}

TEST_F(PositionsTest, CustomCriteriaPutMissingValuesLastInBothDirections)
{
    using S = SortCriterion;
    // Reversing a step swaps y68 and y75 but leaves "none" at 3. A plain reversal of the ascending
    // list would put "none" first, so a missing value has to be decided before the direction is
    // applied.
    const struct {
        QList<SortStep> steps;
        QStringList contents;
    } cases[] = {
        {{{S::year, false}}, {"y68:1", "y75:2", "none:3"}},
        {{{S::year, true}}, {"y75:1", "y68:2", "none:3"}},
        {{{S::label, false}}, {"y75:1", "y68:2", "none:3"}},
        {{{S::label, true}}, {"y68:1", "y75:2", "none:3"}},
        {{{S::catalogNumber, false}}, {"y68:1", "y75:2", "none:3"}},
        {{{S::catalogNumber, true}}, {"y75:1", "y68:2", "none:3"}},
    };
    // Labels "Blue Note" and "ECM"; catalogue numbers "BN-100" and "BST 84001": the keys are the
    // normalised texts, blank ones count as missing.
    w.copy(SeedCopy("y75").from(1975).in(K1).labelled("Blue Note", "BST 84001"));
    // Covers both kinds of missing value: a label of blanks and a catalogue number that is null.
    w.copy(SeedCopy("none").in(K1).labelled("  ", QVariant()));
    w.copy(SeedCopy("y68").from(1968).in(K1).labelled("ECM", "BN-100"));
    w.pref("shelves.compartmentOrder", "custom");
    for (const auto &c : cases) {
        SCOPED_TRACE(SortStep::encodeList(c.steps).toStdString());
        // Renumbers without a call to arrange, because custom is the stored order; each case
        // starts from the numbering the last one left.
        await(positions->setCriteria(c.steps));
        EXPECT_EQ(w.contents(K1), c.contents);
    }
}

TEST(CompareByTest, KeysOfLabelCatalogueNumberArtistAndFormat)
{
    EXPECT_EQ(CompartmentPositions::text(std::nullopt), std::nullopt);
    EXPECT_EQ(CompartmentPositions::text(QString("  ")), std::nullopt);
    EXPECT_EQ(CompartmentPositions::text(QString("Blue Note")), normalizeText("Blue Note"));

    // Leaves label and catalogue number unset, and format and medium at their defaults, so each
    // copy differs only in the fields set below.
    auto make = [](QString id) {
        SortableCopy c;
        c.copyId = id;
        c.releaseId = "r-" + id;
        c.editionId = "e-" + id;
        c.artistDisplay = "Artist " + id;
        return c;
    };
    SortableCopy lp = make("lp"), ep = make("ep"), cd = make("cd"), va = make("va"), blank = make("blank");
    ep.format = ReleaseFormat::inch7;
    cd.mediaType = MediaType::cd;
    cd.format = ReleaseFormat::cd;
    va.artistDisplay = "Various Artists";
    lp.label = "Blue Note";
    ep.label = "blue note";
    cd.label = "Atlantic";
    lp.catalogNumber = "BN-100";
    ep.catalogNumber = "BN 200";
    // An empty label, against the unset one of "va"; the table expects the two to tie as missing.
    blank.label = "";
    // Built only after the fields are filled in, since the list in braces takes the copies as they
    // are at this point.
    const SortingEngine engine(SortingConfig{}, {lp, ep, cd, va, blank});
    using S = SortCriterion;
    // Each row compares a with b: -1 puts a first, 1 puts b first and 0 leaves the tie to a later
    // step. The rows hold references, so the copies above must outlive the table.
    const struct {
        S criterion;
        bool descending;
        const SortableCopy &a;
        const SortableCopy &b;
        int sign;
    } cases[] = {
        {S::label, false, lp, ep, 0},     // the same label in another spelling
        {S::label, false, cd, lp, -1},
        {S::label, true, cd, lp, 1},
        {S::label, false, blank, cd, 1},  // no value last
        {S::label, true, blank, cd, 1},   // in both directions
        {S::label, false, blank, va, 0},
        {S::catalogNumber, false, lp, ep, -1},
        {S::catalogNumber, true, lp, ep, 1},
        {S::catalogNumber, true, cd, ep, 1},
        {S::format, false, lp, ep, -1},
        {S::format, false, ep, cd, -1},
        {S::artist, false, va, cd, 1}, // compilations after every artist
        {S::artist, false, cd, lp, -1},
    };
    for (const auto &c : cases) {
        const int result = CompartmentPositions::compareBy({c.criterion, c.descending}, engine, c.a, c.b);
        // Reduces the result to its sign, as only that is promised: 5 gives 1 - 0 = 1, and -5
        // gives 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign)
            << enumName(c.criterion).toStdString() << (c.descending ? "-" : "") << " " << c.a.copyId.toStdString()
            << " vs " << c.b.copyId.toStdString();
    }
}

TEST_F(PositionsTest, TiesGoVinylBeforeCdThenById)
{
    // None of the copies has a label, so the only criterion ties throughout and the tie rules
    // alone decide. By id alone c2 would come first; the medium is compared before it.
    w.pref("shelves.compartmentOrder", "custom");
    w.pref("shelves.compartmentCriteria", "label");
    w.copy(SeedCopy("c2").titled("Same").in(K1).asCd());
    w.copy(SeedCopy("v2").titled("Same").in(K1));
    w.copy(SeedCopy("v1").titled("Same").in(K1));
    await(positions->arrange(CompartmentIds{K1}));
    EXPECT_EQ(w.contents(K1), QStringList({"v1:1", "v2:2", "c2:3"}));
}

TEST_F(PositionsTest, DeferredBatchRenumbersEachCompartmentOnceAtTheOuterEnd)
{
    w.pref("shelves.compartmentOrder", "artistYear");
    w.copy(SeedCopy("m").by("Miles").in(K1, 1));
    w.copy(SeedCopy("b").by("Bird").in(K2, 1));
    const auto another = CompartmentPositions::of(w.writer); // another caller of the same writer
    // Taken after the seed, so that positionChanges reports only what the batch writes.
    const qint64 mark = w.lastSeq();
    // Lambdas and id lists are named before co_await (GCC 12 destroys temporaries there twice).
    auto inner = [&]() -> QCoro::Task<void> {
        // The copy is added without a position, which contents shows as "a:-" until something
        // numbers it.
        w.copy(SeedCopy("a").by("Abba").in(K1));
        const CompartmentIds ids{K1};
        // Called through the other handle, yet it has to join the batch opened on the first one,
        // or k1 would be numbered here.
        co_await another->arrange(ids);
    };
    auto outer = [&]() -> QCoro::Task<int> {
        // Opens a batch inside the batch; only when the outermost one ends may the collected
        // compartments be numbered.
        co_await positions->deferred(inner);
        EXPECT_TRUE(positions->batchOpen());
        EXPECT_EQ(w.contents(K1), QStringList({"m:1", "a:-"})); // the inner end renumbers nothing
        w.copy(SeedCopy("c").by("Coltrane").in(K1));
        // k2 is arranged as well, but its only copy already stands at 1. That is why b is missing
        // from the position changes below.
        const CompartmentIds ids{K1, K2};
        co_await positions->arrange(ids);
        co_return 7;
    };
    // The job's own result passes through deferred, after the renumbering is done.
    const int result = await(positions->deferred(outer));
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(positions->batchOpen());
    // Artist order gives Abba, Coltrane, Miles. Numbering after each arrange would have moved m to
    // 2 first and then to 3, which is two writes for one copy.
    EXPECT_EQ(w.contents(K1), QStringList({"a:1", "c:2", "m:3"}));
    // One position write per moved copy: the compartment was numbered once, not after every arrange.
    EXPECT_EQ(w.positionChanges(mark), QStringList({"a", "c", "m"}));
}

TEST_F(PositionsTest, FailingDeferredJobStillRenumbersThenRaisesItsError)
{
    w.pref("shelves.compartmentOrder", "artistYear");
    w.copy(SeedCopy("m").by("Miles").in(K1, 1));
    auto job = [&]() -> QCoro::Task<int> {
        w.copy(SeedCopy("a").by("Abba").in(K1));
        const CompartmentIds ids{K1};
        co_await positions->arrange(ids);
        // Thrown after the copy was stored and its compartment noted, so k1 would stay half
        // numbered if the error skipped the end of the batch.
        throw std::runtime_error("import broke");
    };
    // Caught by hand so that the message can be compared: it must be the job's own error, not one
    // raised by the renumbering.
    try {
        await(positions->deferred(job));
        FAIL() << "the job's error was swallowed";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "import broke");
    }
    // A batch left open would hold back later calls to arrange, so the failure must close it too.
    EXPECT_FALSE(positions->batchOpen());
    EXPECT_EQ(w.contents(K1), QStringList({"a:1", "m:2"}));
}

// A collection in which the order of k1 depends on copies elsewhere. Jazz ranks before Rock.
// Miles: Rock in k1, but two live Jazz releases elsewhere; a Rock release whose copy is deleted and a
// Rock release crediting him second must not count. Zappa: Jazz in k1, Rock twice elsewhere. Bird:
// Rock everywhere, Jazz by the user's choice. Abba: Rock, and a compilation credited to Abba that
// must not count. Plus a various-artists compilation and a credited soundtrack.
void seedSpread(ShelfWorld &w)
{
    // The explicit sort order ranks Jazz before Rock, which the expected placings rely on.
    w.write("main_genres", "g-jazz", {{"name", "Jazz"}, {"sort_order", 0}});
    w.write("main_genres", "g-rock", {{"name", "Rock"}, {"sort_order", 1}});
    for (const char *artist : {"Miles", "Zappa", "Abba", "Trane", "Hans"})
        w.write("artists", artist, {{"name", artist}});
    // The user's choice sits on the artist row and outweighs the tags: both of Bird's releases are
    // Rock, yet he is placed under Jazz.
    w.write("artists", "Bird", {{"name", "Bird"}, {"main_genre_id", "g-jazz"}});
    // Miles has two live Rock releases, m1 and cd, against two Jazz ones, m2 and m3, and the even
    // score comes out as Jazz. Counting m4 or t1 for him would make it three to two for Rock, so
    // either mistake shows in the order.
    w.copy(SeedCopy("m1").credited("Miles").from(1970).in(K1, 1).tagged({"Rock"}));
    w.copy(SeedCopy("m2").credited("Miles").from(1959).in(K2, 1).tagged({"Jazz"}));
    w.copy(SeedCopy("m3").credited("Miles").from(1960).tagged({"Jazz"}));
    w.copy(SeedCopy("m4").credited("Miles").tagged({"Rock"}));
    // Only the copy is marked deleted; its release and credit stay, so the count of releases has
    // to look at live copies.
    w.write("copies", "m4", {{"deleted", 1}});
    w.copy(SeedCopy("t1").credited("Trane").tagged({"Rock"}));
    // Position 1 is the second credit, after Trane at 0.
    w.write("release_artists", "ra-t1-miles", {{"release_id", "r-t1"}, {"artist_id", "Miles"}, {"position", 1}});
    w.copy(SeedCopy("z1").credited("Zappa").from(1969).in(K1, 2).tagged({"Jazz"}));
    // With z3 this makes two Rock releases against the one Jazz release in k1, so reading k1 alone
    // would place Zappa wrongly.
    w.copy(SeedCopy("z2").credited("Zappa").in(K2, 2).tagged({"Rock"}));
    w.copy(SeedCopy("z3").credited("Zappa").tagged({"Rock"}));
    w.copy(SeedCopy("b1").credited("Bird").in(K1, 3).tagged({"Rock"}));
    w.copy(SeedCopy("b2").credited("Bird").tagged({"Rock"}));
    w.copy(SeedCopy("a1").credited("Abba").from(1975).in(K1, 4).tagged({"Rock"}));
    // With a3 this makes two Jazz compilations against the one Rock album a1; if compilations
    // counted, Abba would move to Jazz.
    w.copy(SeedCopy("a2").credited("Abba").titled("Jazz Covers").asCompilation().tagged({"Jazz"}));
    w.copy(SeedCopy("a3").credited("Abba").titled("Jazz Covers").in(K1, 5).asCompilation().tagged({"Jazz"}));
    w.copy(SeedCopy("va").by("Various Artists").titled("Hits").in(K1, 6).tagged({"Rock"}));
    // "Soundtrack" is no main genre in this world, so the tag after it decides.
    w.copy(SeedCopy("ost").credited("Hans").titled("Film").in(K1, 7).tagged({"Soundtrack", "Jazz"}));
    w.copy(SeedCopy("cd").credited("Miles").from(1970).in(K1, 8).asCd().tagged({"Rock"}));
}

// Renumbers k1 (and k2) from the positions given, through the narrow reads or, with more
// compartment ids than they serve, through the read of the whole collection; returns k1 and the
// copies whose position was written, in order.
QStringList renumberedFrom(ShelfWorld &w, const QStringList &start, CompartmentOrder order, bool whole)
{
    // Sets the start positions anew on each call, so two calls on the same world begin from the
    // same numbering.
    for (int i = 0; i < start.size(); ++i)
        w.write("copies", start.at(i), {{"position", i + 1}});
    QSet<QString> ids{K1, K2};
    // Adds ids that match no compartment until the set is just over the limit. They hold no
    // copies, so they change which read is used but not what has to be numbered.
    for (int i = 0; whole && ids.size() <= CompartmentPositions::narrowReadLimit; ++i)
        ids.insert(QStringLiteral("absent-%1").arg(i));
    // Taken after the start positions are written, or those writes would be listed as the
    // renumbering's own.
    const qint64 mark = w.lastSeq();
    // Captures the ids and the order by value, so the job holds its own copies when the writer
    // runs it.
    auto work = [ids, order](SyncTransaction &t) { return CompartmentPositions::renumber(t, ids, order); };
    await(w.writer.run(std::move(work)));
    // Includes the written copies, so both reads must agree on which rows they touch as well as on
    // the final order. The marker keeps the two parts of the list apart.
    return w.contents(K1) + w.contents(K2) + QStringList{"written:"} + w.positionChanges(mark);
}

TEST(NarrowRenumberTest, PlacesAsTheReadOfTheWholeCollectionInEveryOrder)
{
    // Each compartment's copies in reverse of their seeded order. Numbering runs from 1 to 10
    // across both, so k2 starts at 9 and manual order has a gap to close there.
    const QStringList placed{"cd", "ost", "va", "a3", "a1", "b1", "z1", "m1", "z2", "m2"};
    const struct {
        QString order;
        QString criteria;
        QString compilations;
        bool artistLess; // k1 holds a copy of an artist known by the line alone, Rock by copies elsewhere
    } cases[] = {
        {"genreArtistYear", "", "", false},
        {"genreArtistYear", "", "separate", false},
        {"genreArtistYear", "", "", true},
        {"artistYear", "", "", false},
        {"artistYear", "", "", true},
        {"custom", "genre,year-", "", false},
        {"custom", "genre,year-", "separate", true},
        {"custom", "artist,title", "", false},
        {"manual", "", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.order + " " + c.criteria + " " + c.compilations + (c.artistLess ? " artist-less" : "")).toStdString());
        ShelfWorld w;
        w.twoCompartments();
        seedSpread(w);
        QStringList start = placed;
        // Nobody has no artist row, only the name on the release. One Jazz copy in k1 stands
        // against two Rock copies elsewhere, so the narrow read has to find those by the name.
        if (c.artistLess) {
            w.copy(SeedCopy("n1").by("Nobody").from(1980).in(K1).tagged({"Jazz"}));
            w.copy(SeedCopy("n2").by("Nobody").tagged({"Rock"}));
            w.copy(SeedCopy("n3").by("Nobody").tagged({"Rock"}));
            // Placed first, so n1 starts at 1 and the others move up by one.
            start.prepend("n1");
        }
        w.pref("shelves.compartmentCriteria", c.criteria);
        // An empty entry leaves the preference unset, so those cases run with the default
        // treatment of compilations.
        if (!c.compilations.isEmpty())
            w.pref("sorting.compilations", c.compilations);
        const CompartmentOrder order = parseEnum<CompartmentOrder>(c.order);
        const QStringList narrow = renumberedFrom(w, start, order, false);
        // Compares the two reads with each other and not with a fixed list, so a mistake shared by
        // both would pass here; the next test pins one order down.
        EXPECT_EQ(renumberedFrom(w, start, order, true), narrow);
    }
}

TEST(NarrowRenumberTest, AnArtistsGenreComesFromCopiesOutsideTheCompartment)
{
    ShelfWorld w;
    w.twoCompartments("genreArtistYear");
    seedSpread(w);
    // Numbers k1 alone, so the copies of Miles and Zappa in k2 serve only as evidence of their
    // genre.
    await(CompartmentPositions::of(w.writer)->arrange(CompartmentIds{K1}));
    // Jazz: Bird by choice, Miles by his releases elsewhere (vinyl before CD), then the soundtrack
    // and the compilation by their own tags; Rock: Abba, Zappa by his releases elsewhere, then the
    // various-artists compilation.
    EXPECT_EQ(w.contents(K1), QStringList({"b1:1", "m1:2", "cd:3", "ost:4", "a3:5", "a1:6", "z1:7", "va:8"}));
}

TEST_F(PositionsTest, RecalculateIgnoresAnOpenBatch)
{
    w.copy(SeedCopy("m").by("Miles").in(K1, 4));
    // The count is returned from inside the batch, so a result of 1 means m was moved from 4 to 1
    // at once and not when the batch ended.
    auto job = [&]() -> QCoro::Task<int> { co_return co_await positions->recalculate(); };
    const int changed = await(positions->deferred(job));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(w.contents(K1), QStringList({"m:1"}));
}

} // namespace
