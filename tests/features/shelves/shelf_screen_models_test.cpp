// The shelf screens' models on a started application's providers: the overview's cards, the shelf
// with its drawing, its one expanded compartment and deep link, drops and deletes with their
// messages, and the copies of a compartment or without a location as the grids show them.
#include "features/collection/collection_model_fixture.h"

#include "app/providers/repository_providers.h"
#include "app/providers/shelf_providers.h"
#include "data/db/app_database.h"
#include "data/repositories/shelf_repository.h"
#include "features/shelves/compartment_dialog_model.h"
#include "features/shelves/copy_moves.h"
#include "features/shelves/dragged_copy.h"
#include "features/shelves/shelf_diagram_items.h"
#include "features/shelves/shelf_detail_model.h"
#include "features/shelves/shelved_copies_model.h"
#include "features/shelves/shelves_screen_model.h"
#include "l10n/l10n_lookup.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace quorvale;
using namespace quorvale::test;

namespace {

struct ToldMessages : MoveMessages {
    QStringList told;
    void show(const QString &text) override { told.append("show: " + text); }
    void showWithUndo(const QString &text, std::function<void()>) override { told.append("undo: " + text); }
    void showError(const QString &text) override { told.append("error: " + text); }
};

// Shelf "Hall" with compartments A, B and C (their ids in `k`), records placed in A and B, two
// records without a location, and shelf "Attic" with one compartment.
struct ShelfScreenModelsTest : CollectionModelFixture {
    QString previousLanguage = currentL10n().localeName();
    std::shared_ptr<ShelfRepository> shelves = providers.read(shelfRepositoryProvider);
    QString hall;
    QString attic;
    QStringList k;
    QString atticCompartment;
    QHash<QString, QString> copy; // title → copy id

    ShelfScreenModelsTest()
    {
        setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
        NewShelf three;
        three.compartmentCount = 3;
        hall = await(shelves->createShelf("Hall", three));
        NewShelf one;
        one.compartmentCount = 1;
        attic = await(shelves->createShelf("Attic", one));
        for (const ShelfWithStats &shelf : await(shelves->getShelves())) {
            for (const CompartmentStats &stats : shelf.compartments) {
                if (shelf.shelf.id == hall)
                    k.append(stats.compartment.id);
                else
                    atticCompartment = stats.compartment.id;
            }
        }
        await(shelves->positions()->setOrder(CompartmentOrder::manual));
        for (const char *title : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Loose one", "Loose two"})
            copy.insert(title, add(title, {"Artist"}, 1970).copyId);
        await(shelves->placeCopies({copy["Alpha"], copy["Bravo"], copy["Charlie"]}, k.at(0)));
        await(shelves->placeCopies({copy["Delta"], copy["Echo"]}, k.at(1)));
    }
    ~ShelfScreenModelsTest() override { setCurrentL10n(lookupAppLocalizations(previousLanguage)); }

    static void waitFor(const std::function<bool()> &condition)
    {
        ASSERT_TRUE(QTest::qWaitFor(condition, 10000));
    }
    QStringList titlesOf(const ShelvedCopiesModel &model) const
    {
        QStringList titles;
        for (int row = 0; row < model.rowCount(); ++row)
            titles.append(model.data(model.index(row), ShelvedCopiesModel::TitleRole).toString());
        return titles;
    }
    QStringList titlesIn(const std::optional<QString> &compartmentId)
    {
        QStringList titles;
        for (const ShelvedCopy &shelved : await(shelves->compartmentContents(compartmentId)))
            titles.append(shelved.title);
        return titles;
    }
    // A detail model of the shelf, started and loaded, its messages recorded.
    std::unique_ptr<ShelfDetailModel> detailOf(const QString &shelfId, std::shared_ptr<ToldMessages> told = nullptr,
                                               const QString &linkedCompartment = {}, const QString &linkedCopy = {})
    {
        auto model = std::make_unique<ShelfDetailModel>();
        model->setMessages(told ? told : std::make_shared<ToldMessages>());
        model->setShelfId(shelfId);
        model->setLinkedCompartmentId(linkedCompartment);
        model->setLinkedCopyId(linkedCopy);
        model->setProviders(&providers);
        waitFor([&] { return !model->loading(); });
        return model;
    }
};

TEST_F(ShelfScreenModelsTest, TheShelfIsFoundWithItsTextsAndOneCompartmentAtATimeIsExpanded)
{
    auto detail = detailOf(hall);
    EXPECT_TRUE(detail->found());
    EXPECT_EQ(detail->name(), "Hall");
    EXPECT_EQ(detail->summaryLine(), "5 records · 0 CDs");
    EXPECT_EQ(detail->compartments()->rowCount(), 3);
    EXPECT_TRUE(detail->expandedCompartmentId().isEmpty()); // several compartments: none opened by itself
    waitFor([&] { return detail->hasUnplaced(); });

    detail->toggle(k.at(1));
    EXPECT_EQ(detail->expandedCompartmentId(), k.at(1));
    detail->toggle(k.at(0));
    EXPECT_EQ(detail->expandedCompartmentId(), k.at(0));
    detail->toggle(k.at(0));
    EXPECT_TRUE(detail->expandedCompartmentId().isEmpty());

    QSignalSpy scrolls(detail.get(), &ShelfDetailModel::scrollRequested);
    detail->open(k.at(2));
    detail->open(k.at(2)); // a tap in the drawing keeps it open
    EXPECT_EQ(detail->expandedCompartmentId(), k.at(2));
    EXPECT_EQ(scrolls.size(), 2);
    detail->open(atticCompartment); // not on this shelf
    EXPECT_EQ(detail->expandedCompartmentId(), k.at(2));

    // The expanded compartment deleted elsewhere: nothing is expanded any more.
    await(shelves->deleteCompartment(k.at(2)));
    waitFor([&] { return detail->compartments()->rowCount() == 2; });
    EXPECT_TRUE(detail->expandedCompartmentId().isEmpty());

    auto single = detailOf(attic);
    EXPECT_EQ(single->expandedCompartmentId(), atticCompartment);
    auto missing = detailOf("no-such-shelf");
    EXPECT_FALSE(missing->found());
    EXPECT_TRUE(missing->name().isEmpty());
}

TEST_F(ShelfScreenModelsTest, ADeepLinkExpandsItsCompartmentAndAsksToScrollOnceItsCopiesAreIn)
{
    auto detail = std::make_unique<ShelfDetailModel>();
    QSignalSpy scrolls(detail.get(), &ShelfDetailModel::scrollRequested);
    QStringList arrivals;
    QObject::connect(detail.get(), &ShelfDetailModel::scrollRequested, [&] { arrivals.append("linked"); });
    QObject::connect(detail.get(), &ShelfDetailModel::hasUnplacedChanged, [&] {
        if (detail->hasUnplaced())
            arrivals.append("without a location");
    });
    detail->setShelfId(hall);
    detail->setLinkedCompartmentId(k.at(1));
    detail->setLinkedCopyId(copy["Echo"]);
    detail->setProviders(&providers);
    waitFor([&] { return detail->found(); });
    EXPECT_EQ(detail->expandedCompartmentId(), k.at(1));
    waitFor([&] { return scrolls.size() == 1; });
    EXPECT_EQ(scrolls.first().at(0).toString(), k.at(1));
    EXPECT_TRUE(scrolls.first().at(1).toBool());
    EXPECT_FALSE(detail->linkScrollPending());
    // The linked compartment's copies are read before the (usually far longer) list of copies
    // without a location, which still follows.
    waitFor([&] { return detail->hasUnplaced(); });
    EXPECT_EQ(arrivals, QStringList({"linked", "without a location"}));

    // A later link on the open screen is followed too; one into another shelf leads nowhere.
    detail->setLinkedCompartmentId(k.at(0));
    EXPECT_EQ(detail->expandedCompartmentId(), k.at(0));
    waitFor([&] { return scrolls.size() == 2; });
    EXPECT_TRUE(scrolls.at(1).at(1).toBool());
    // A link to the compartment alone scrolls to its panel: no cover to wait for.
    detail->setLinkedCopyId({});
    waitFor([&] { return scrolls.size() == 3; });
    EXPECT_EQ(scrolls.at(2).at(0).toString(), k.at(0));
    EXPECT_FALSE(scrolls.at(2).at(1).toBool());
    detail->setLinkedCompartmentId(atticCompartment);
    EXPECT_EQ(detail->expandedCompartmentId(), k.at(0));
    EXPECT_FALSE(detail->linkScrollPending());
    QTest::qWait(50);
    EXPECT_EQ(scrolls.size(), 3);
}

TEST_F(ShelfScreenModelsTest, DropsMoveTheCopiesAndDeletesTellTheirFailures)
{
    auto told = std::make_shared<ToldMessages>();
    auto detail = detailOf(hall, told);
    DraggedCopy payload;
    payload.set(copy["Echo"], "Echo", k.at(1));
    await(detail->placeNow(k.at(0), &payload, copy["Bravo"]));
    EXPECT_EQ(titlesIn(k.at(0)), QStringList({"Alpha", "Echo", "Bravo", "Charlie"}));
    EXPECT_EQ(told->told, QStringList({"show: “Echo” → Compartment A"}));

    payload.set(copy["Loose one"], "Loose one", std::nullopt, {copy["Loose one"], copy["Loose two"]});
    await(detail->placeNow(k.at(1), &payload, {}));
    EXPECT_EQ(titlesIn(k.at(1)), QStringList({"Delta", "Loose one", "Loose two"}));
    EXPECT_EQ(told->told.last(), "undo: 2 copies → Hall · Compartment B");
    waitFor([&] { return !detail->hasUnplaced(); });

    payload.set(copy["Delta"], "Delta", k.at(1));
    detail->unassign(&payload);
    waitFor([&] { return detail->hasUnplaced(); });
    EXPECT_EQ(titlesIn(std::nullopt), QStringList({"Delta"}));

    // The compartment menu for copies without a location lists this shelf first.
    ASSERT_GT(detail->locationMenu()->count(), 0);
    EXPECT_EQ(detail->locationMenu()->entries().first().key, "location-menu-shelf-" + hall);
    detail->moveTo({copy["Delta"]}, atticCompartment);
    waitFor([&] { return titlesIn(atticCompartment) == QStringList({"Delta"}); });

    QSignalSpy deleted(detail.get(), &ShelfDetailModel::shelfDeleted);
    auto db = providers.read(environmentProvider)->database;
    await(db->execute("CREATE TRIGGER refuse BEFORE UPDATE ON shelves BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    detail->deleteShelf();
    waitFor([&] { return told->told.last().startsWith("error: "); });
    EXPECT_TRUE(told->told.last().contains("disk is full"));
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(detail->found());

    await(db->execute("DROP TRIGGER refuse"));
    detail->deleteShelf();
    waitFor([&] { return deleted.size() == 1; });
    waitFor([&] { return !detail->found(); });
}

TEST_F(ShelfScreenModelsTest, ANewCompartmentIsNamedAfterTheNextLetter)
{
    auto detail = detailOf(hall);
    CompartmentDialogModel dialog;
    detail->prepareCompartmentDialog(&dialog, {});
    EXPECT_EQ(dialog.name(), "Compartment D");
    detail->prepareCompartmentDialog(&dialog, k.at(1));
    EXPECT_EQ(dialog.name(), "Compartment B");
    EXPECT_EQ(detail->compartmentDeleteMessage(k.at(0)), "3 copies lose their location.");
}

TEST_F(ShelfScreenModelsTest, ACompartmentsCopiesFollowItsStreamWithSearchAndRowLimit)
{
    ShelvedCopiesModel copies;
    copies.setProviders(&providers);
    copies.setCompartmentId(k.at(0));
    waitFor([&] { return copies.loaded(); });
    EXPECT_EQ(titlesOf(copies), QStringList({"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(copies.lastCopyId(), copy["Charlie"]);

    // The search applies only while filtering (an expanded compartment), trimmed; rows keep their
    // place in the whole list for the insertion targets.
    copies.setQuery("  charl ");
    EXPECT_EQ(titlesOf(copies), QStringList({"Alpha", "Bravo", "Charlie"}));
    copies.setFiltering(true);
    EXPECT_EQ(titlesOf(copies), QStringList({"Charlie"}));
    EXPECT_EQ(copies.data(copies.index(0), ShelvedCopiesModel::FullIndexRole).toInt(), 2);
    EXPECT_EQ(copies.total(), 3);
    EXPECT_EQ(copies.rowOf(copy["Alpha"]), -1);
    copies.setQuery("zzz");
    EXPECT_EQ(copies.visibleCount(), 0);
    copies.setQuery("");
    copies.setRowLimit(2);
    EXPECT_EQ(titlesOf(copies), QStringList({"Alpha", "Bravo"}));
    copies.setRowLimit(-1);

    // Drops that would change nothing are refused.
    EXPECT_FALSE(copies.acceptsBefore(0, copy["Alpha"]));
    EXPECT_FALSE(copies.acceptsBefore(1, copy["Alpha"]));
    EXPECT_TRUE(copies.acceptsBefore(2, copy["Alpha"]));
    EXPECT_TRUE(copies.acceptsBefore(0, copy["Echo"]));
    EXPECT_FALSE(copies.acceptsAtEnd(copy["Charlie"]));
    EXPECT_TRUE(copies.acceptsAtEnd(copy["Alpha"]));

    // A move elsewhere re-emits the list.
    QSignalSpy changed(&copies, &ShelvedCopiesModel::contentsChanged);
    await(shelves->placeCopy(copy["Echo"], k.at(0), copy["Alpha"]));
    waitFor([&] { return titlesOf(copies) == QStringList({"Echo", "Alpha", "Bravo", "Charlie"}); });
    EXPECT_FALSE(changed.isEmpty());

    // Without an application nothing is shown.
    copies.setProviders(nullptr);
    EXPECT_EQ(copies.rowCount(), 0);
    EXPECT_FALSE(copies.loaded());
}

TEST_F(ShelfScreenModelsTest, TheSelectionOfCopiesWithoutALocationSurvivesSearchesAndLeavesWithPlacedCopies)
{
    ShelvedCopiesModel loose;
    loose.setProviders(&providers);
    loose.setUnplaced(true);
    loose.setFiltering(true);
    waitFor([&] { return loose.total() == 2; });
    loose.setSelecting(true);

    loose.setQuery("two");
    loose.selectVisible();
    EXPECT_TRUE(loose.allVisibleSelected());
    loose.setQuery("");
    EXPECT_FALSE(loose.allVisibleSelected());
    loose.toggleSelected(copy["Loose one"]);
    // In the order of the whole list, whatever order they were chosen in.
    EXPECT_EQ(loose.selectedIds(), QStringList({copy["Loose one"], copy["Loose two"]}));
    EXPECT_EQ(loose.dragSelectionFor(copy["Loose two"]), loose.selectedIds());
    EXPECT_TRUE(loose.dragSelectionFor("not-selected").isEmpty());
    loose.setQuery("one");
    loose.deselectVisible();
    EXPECT_EQ(loose.selectedIds(), QStringList({copy["Loose two"]}));

    // A copy that gets a location leaves the list and the selection.
    loose.setQuery("");
    loose.selectVisible();
    await(shelves->moveCopies({copy["Loose one"]}, atticCompartment));
    waitFor([&] { return loose.total() == 1; });
    EXPECT_EQ(loose.selectedIds(), QStringList({copy["Loose two"]}));
    EXPECT_EQ(loose.selectedCount(), 1);

    loose.setSelecting(false);
    EXPECT_FALSE(loose.selecting());
    EXPECT_EQ(loose.selectedCount(), 0);
}

} // namespace

// The overview's cards are rows known by their shelf: a copy placed on one shelf changes that
// card's values in place, and the rows of the layout name the shelves.
TEST_F(ShelfScreenModelsTest, TheOverviewCardsAreKnownByTheirShelfAndChangeInPlace)
{
    ShelvesScreenModel overview;
    QAbstractItemModelTester tester(overview.cards(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    overview.setProviders(&providers);
    waitFor([&] { return overview.cards()->count() == 2; });
    const ShelfCardRow hallCard = overview.card(hall);
    EXPECT_EQ(hallCard.name, "Hall");
    EXPECT_EQ(hallCard.shelf.shelfId(), hall);
    EXPECT_EQ(hallCard.shelf.value.compartments.size(), 3);
    EXPECT_EQ(overview.card("no such shelf").shelfId, QString());

    QStringList laidOut;
    for (const QVariant &row : overview.arrange(1200, 800, 1))
        laidOut += row.toMap().value("cards").toStringList();
    laidOut.sort();
    QStringList both{hall, attic};
    both.sort();
    EXPECT_EQ(laidOut, both);

    QSignalSpy resets(overview.cards(), &QAbstractItemModel::modelReset);
    await(shelves->placeCopies({copy["Loose one"]}, atticCompartment));
    waitFor([&] { return overview.card(attic).shelf.value.total() == 1; });
    EXPECT_EQ(overview.card(hall), hallCard);
    EXPECT_EQ(overview.card(attic).shelf.value.compartments.at(0).spines.size(), 1);
    EXPECT_EQ(resets.size(), 0) << "the cards stay while a shelf's contents change";
}

// The drawing takes the shelf as its typed value, also from models that hand QML the bare shelf,
// and lays out one cell per compartment, known by the compartment, carrying what stands in it.
TEST_F(ShelfScreenModelsTest, TheDrawingLaysOutACellPerCompartmentOfTheShelfItIsGiven)
{
    auto detail = detailOf(hall);
    const ShelfValue shelf = detail->shelf();
    ASSERT_EQ(shelf.shelfId(), hall);
    const QVariant bare = QVariant::fromValue(shelf.value);
    ASSERT_TRUE(bare.canConvert<ShelfValue>());
    EXPECT_EQ(bare.value<ShelfValue>(), shelf);

    ShelfDiagramFrame frame;
    QAbstractItemModelTester tester(frame.cells(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    frame.setSize({300, 200});
    frame.setShelf(shelf);
    ASSERT_EQ(frame.cells()->count(), 3);
    for (const QString &id : k) {
        const std::optional<ShelfDiagramCell> cell = frame.cells()->record(id);
        ASSERT_TRUE(cell) << id.toStdString();
        EXPECT_EQ(cell->stats.compartmentId(), id);
        EXPECT_GT(cell->width, 0);
        EXPECT_EQ(ShelfDrawing::cellFill(cell->stats), CompartmentUsage::of(cell->stats.value).text("/"));
    }
    EXPECT_EQ(frame.cells()->record(k.at(0))->stats.value.spines.size(), 3);

    frame.setSize({400, 200});
    EXPECT_EQ(frame.cells()->count(), 3);
    frame.setShelf(ShelfValue{});
    EXPECT_EQ(frame.cells()->count(), 0);
    EXPECT_GT(ShelfDrawing::heightFor(shelf, 300, 100), 0);
}
