// Numbering inside compartments: orders, custom criteria, deferred batches, stored preferences.
#include "data/repositories/compartment_positions.h"
#include "services/sorting/sorting_engine.h"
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
    w.write("main_genres", "g-jazz", {{"name", "Jazz"}});
    w.copy(SeedCopy("a").by("Zappa").from(1970).in(K1, 1).tagged({"Jazz"}));
    w.copy(SeedCopy("b").by("The Beatles").from(1969).in(K1, 2));
    w.copy(SeedCopy("c").by("Abba").from(1975).in(K1, 3));
    w.copy(SeedCopy("d").by("Various Artists").titled("Hits").in(K1, 4));
}

struct PositionsTest : ::testing::Test {
    ShelfWorld w;
    std::shared_ptr<CompartmentPositions> positions = CompartmentPositions::of(w.writer);

    void SetUp() override { w.twoCompartments("genreArtistYear"); }
};

TEST(SortStepTest, ParsesAndEncodesStoredLists)
{
    using S = SortCriterion;
    const QList<SortStep> defaults{{S::genre, false}, {S::artist, false}, {S::year, false}};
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

    const QList<SortStep> list{{S::year, true}, {S::title, false}};
    EXPECT_EQ(SortStep::encodeList(list), "year-,title");
    EXPECT_EQ(SortStep::parseList(SortStep::encodeList(list)), list);
    EXPECT_EQ(SortStep::encodeList({}), "");

    const SortStep step{S::label, false};
    EXPECT_EQ(step.toggled().toggled(), step);
    EXPECT_NE(step.toggled(), step);
    EXPECT_NE(qHash(step.toggled()), qHash(step));
}

TEST_F(PositionsTest, OneInstancePerWriter)
{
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
    EXPECT_EQ(await(positions->order()), CompartmentOrder::genreArtistYear);
    // A deleted row counts as absent.
    w.write("synced_prefs", "shelves.compartmentOrder", {{"value", "artistYear"}, {"deleted", 1}});
    EXPECT_EQ(await(positions->order()), CompartmentOrder::genreArtistYear);
}

TEST_F(PositionsTest, ArrangeNumbersEachOrderAndLeavesManualAlone)
{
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
        ShelfWorld world;
        world.twoCompartments();
        auto local = CompartmentPositions::of(world.writer);
        seedFour(world);
        world.pref("shelves.compartmentOrder", c.order);
        world.pref("shelves.compartmentCriteria", c.criteria);
        const qint64 before = world.changeCount();
        await(local->arrange(CompartmentIds{K1, std::nullopt}));
        EXPECT_EQ(world.contents(K1), c.contents);
        if (c.order == "manual") {
            EXPECT_EQ(world.changeCount(), before);
        }
        // An ordered compartment writes nothing when arranged again.
        const qint64 settled = world.changeCount();
        await(local->arrange(CompartmentIds{K1}));
        EXPECT_EQ(world.changeCount(), settled);
    }
}

TEST_F(PositionsTest, ArrangeOfNothingWritesNothing)
{
    seedFour(w);
    const qint64 before = w.changeCount();
    await(positions->arrange(CompartmentIds{std::nullopt}));
    await(positions->arrange(CompartmentIds{}));
    EXPECT_EQ(w.changeCount(), before);
}

TEST_F(PositionsTest, RecalculateInManualClosesGapsInPresentOrder)
{
    w.pref("shelves.compartmentOrder", "manual");
    w.copy(SeedCopy("x").by("Zed").in(K1, 2));
    w.copy(SeedCopy("y").by("Abba").in(K1, 5));
    w.copy(SeedCopy("z").by("Abba").in(K1));
    EXPECT_EQ(await(positions->recalculate()), 3);
    EXPECT_EQ(w.contents(K1), QStringList({"x:1", "y:2", "z:3"}));
    EXPECT_EQ(await(positions->recalculate()), 0);
}

TEST_F(PositionsTest, SetOrderRenumbersAndSetCriteriaOnlyWhenCustom)
{
    seedFour(w);
    w.pref("shelves.compartmentOrder", "manual");
    const qint64 before = w.changeCount();
    await(positions->setCriteria({{SortCriterion::year, false}}));
    EXPECT_EQ(w.changeCount(), before + 1); // the preference alone
    EXPECT_EQ(w.contents(K1), QStringList({"a:1", "b:2", "c:3", "d:4"}));
    EXPECT_EQ(await(positions->criteria()), QList<SortStep>({{SortCriterion::year, false}}));

    await(positions->setOrder(CompartmentOrder::custom));
    EXPECT_EQ(w.contents(K1), QStringList({"b:1", "a:2", "c:3", "d:4"}));
    await(positions->setCriteria({{SortCriterion::year, true}}));
    EXPECT_EQ(w.contents(K1), QStringList({"c:1", "a:2", "b:3", "d:4"}));
    EXPECT_EQ(w.rows("SELECT value FROM synced_prefs WHERE id = 'shelves.compartmentCriteria'"),
              QStringList({"year-"}));
}

TEST_F(PositionsTest, CustomCriteriaPutMissingValuesLastInBothDirections)
{
    using S = SortCriterion;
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
    w.copy(SeedCopy("none").in(K1).labelled("  ", QVariant()));
    w.copy(SeedCopy("y68").from(1968).in(K1).labelled("ECM", "BN-100"));
    w.pref("shelves.compartmentOrder", "custom");
    for (const auto &c : cases) {
        SCOPED_TRACE(SortStep::encodeList(c.steps).toStdString());
        await(positions->setCriteria(c.steps));
        EXPECT_EQ(w.contents(K1), c.contents);
    }
}

TEST(CompareByTest, KeysOfLabelCatalogueNumberArtistAndFormat)
{
    EXPECT_EQ(CompartmentPositions::text(std::nullopt), std::nullopt);
    EXPECT_EQ(CompartmentPositions::text(QString("  ")), std::nullopt);
    EXPECT_EQ(CompartmentPositions::text(QString("Blue Note")), normalizeText("Blue Note"));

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
    blank.label = "";
    const SortingEngine engine(SortingConfig{}, {lp, ep, cd, va, blank});
    using S = SortCriterion;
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
        EXPECT_EQ((result > 0) - (result < 0), c.sign)
            << enumName(c.criterion).toStdString() << (c.descending ? "-" : "") << " " << c.a.copyId.toStdString()
            << " vs " << c.b.copyId.toStdString();
    }
}

TEST_F(PositionsTest, TiesGoVinylBeforeCdThenById)
{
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
    const qint64 mark = w.lastSeq();
    // Lambdas and id lists are named before co_await (GCC 12 destroys temporaries there twice).
    auto inner = [&]() -> QCoro::Task<void> {
        w.copy(SeedCopy("a").by("Abba").in(K1));
        const CompartmentIds ids{K1};
        co_await another->arrange(ids);
    };
    auto outer = [&]() -> QCoro::Task<int> {
        co_await positions->deferred(inner);
        EXPECT_TRUE(positions->batchOpen());
        EXPECT_EQ(w.contents(K1), QStringList({"m:1", "a:-"})); // the inner end renumbers nothing
        w.copy(SeedCopy("c").by("Coltrane").in(K1));
        const CompartmentIds ids{K1, K2};
        co_await positions->arrange(ids);
        co_return 7;
    };
    const int result = await(positions->deferred(outer));
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(positions->batchOpen());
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
        throw std::runtime_error("import broke");
    };
    try {
        await(positions->deferred(job));
        FAIL() << "the job's error was swallowed";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "import broke");
    }
    EXPECT_FALSE(positions->batchOpen());
    EXPECT_EQ(w.contents(K1), QStringList({"a:1", "m:2"}));
}

TEST_F(PositionsTest, RecalculateIgnoresAnOpenBatch)
{
    w.copy(SeedCopy("m").by("Miles").in(K1, 4));
    auto job = [&]() -> QCoro::Task<int> { co_return co_await positions->recalculate(); };
    const int changed = await(positions->deferred(job));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(w.contents(K1), QStringList({"m:1"}));
}

} // namespace
