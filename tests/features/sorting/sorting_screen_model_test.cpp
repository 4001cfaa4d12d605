// The sorting and artist genres screens on a started application's providers.
#include "features/collection/collection_model_fixture.h"

#include "data/repositories/shelf_repository.h"
#include "data/repositories/sorting_repository.h"
#include "domain/sorting/sorting_fixtures.h"
#include "features/sorting/artist_genres_model.h"
#include "features/sorting/sorting_screen_model.h"

#include <QAbstractItemModelTester>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Tests the sorting screen against a real store and the artist genres screen against an engine
// alone. The first fixture writes genres, copies and a shelf, then gives the model its providers
// and waits until it has loaded. A change made through the model is stored and comes back later as
// new rows, so those tests call a method and then wait for the rows to show it. ArtistRowsTest
// needs no store: it hands an engine to the model and reads the rows directly.
struct SortingScreenModelTest : CollectionModelFixture {
    std::shared_ptr<SortingRepository> sorting = providers.read(sortingRepositoryProvider);
    // Declared before the testers, which are built from its lists: members are destroyed in
    // reverse order, so the testers go first.
    SortingScreenModel model;
    // The lists stay sound through every snapshot a case drives.
    QAbstractItemModelTester genresTester{model.genres(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester allRowsTester{model.allRows(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester cardsTester{model.groupCards(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QStringList asked;
    // Read when the model asks, so a test sets it before the call that leads to the question. The
    // default declines.
    bool answer = false;

    SortingScreenModelTest()
    {
        // The order of saving is the order the screen shows at first: Rock, Jazz, Pop.
        for (const char *name : {"Rock", "Jazz", "Pop"})
            await(sorting->saveGenre(name, {}));
        add("First", {"Alpha"}, 1970, {"Rock"});
        add("Second", {"Bravo"}, 1960, {"Jazz"});
        NewShelf shelf;
        // Two compartments are the fewest with which genres can have different ones.
        shelf.compartmentCount = 2;
        await(providers.read(shelfRepositoryProvider)->createShelf("Hall", shelf));
        // Stands in for the confirmation dialog: it notes the title and answers at once. The texts
        // are taken by value so that they live in the coroutine's own frame.
        model.setConfirm([this](QString title, QString, QString) -> QCoro::Task<bool> {
            asked.append(title);
            co_return answer;
        });
        // Comes after the writes, so the first load already finds the genres, the copies and the
        // shelf.
        model.setProviders(&providers);
        waitFor([this] { return !model.loading(); });
    }

    // Keeps the event loop running while it polls, which the model needs to receive its changes.
    // It returns as soon as the condition holds and fails after ten seconds.
    void waitFor(const std::function<bool()> &condition) { ASSERT_TRUE(QTest::qWaitFor(condition, 10000)); }
    QStringList genreNames() const
    {
        QStringList names;
        for (const QVariantMap &genre : model.genres()->rows())
            names.append(genre.value("name").toString());
        return names;
    }
    // The medium is used as a row number; row 0 is the LP row.
    QString allRowSubtitle(int medium) const { return model.allRows()->valueAt(medium, "subtitle").toString(); }
    // The ids are given when the shelf is created, so they are read back from the repository
    // instead of being written into the tests.
    QStringList compartmentIds()
    {
        QStringList ids;
        for (const CompartmentSlot &slot : await(sorting->snapshot()).compartmentSlots)
            ids.append(slot.id);
        return ids;
    }
    QStringList groups() const
    {
        QStringList ids;
        for (const QVariantMap &card : model.groupCards()->rows())
            ids.append(card.value("group").toString());
        return ids;
    }
};

TEST_F(SortingScreenModelTest, DraggingAGenreStoresTheNewOrderBothWays)
{
    EXPECT_EQ(genreNames(), QStringList({"Rock", "Jazz", "Pop"}));
    // The second number is the place the genre has afterwards: moving 0 to 2 turns Rock, Jazz, Pop
    // into Jazz, Pop, Rock. Each move waits for the one before, because its numbers refer to the
    // order then shown.
    model.moveGenre(0, 2);
    waitFor([this] { return genreNames() == QStringList({"Jazz", "Pop", "Rock"}); });
    model.moveGenre(2, 0);
    waitFor([this] { return genreNames() == QStringList({"Rock", "Jazz", "Pop"}); });
    model.moveGenre(2, 0);
    waitFor([this] { return genreNames() == QStringList({"Pop", "Rock", "Jazz"}); });
}

TEST_F(SortingScreenModelTest, ApplyingToAllGenresAsksOnlyWhenTheirCompartmentsDiffer)
{
    const QStringList ids = compartmentIds();
    ASSERT_EQ(ids.size(), 2);
    // No genre has a rule yet, so all of them agree on having none and nothing would be lost: the
    // model doesn't ask.
    model.setRuleForAll("lp", ids);
    waitFor([&] { return allRowSubtitle(0) == "Hall · Compartment A → Hall · Compartment B"; });
    EXPECT_TRUE(asked.isEmpty());

    const QString rock = model.genres()->valueAt(0, "genreId").toString();
    // Giving Rock only the second compartment makes its list differ from the others, which is what
    // triggers the question below.
    model.setRule(rock, "lp", {ids.at(1)});
    waitFor([&] { return allRowSubtitle(0) == "differs per genre"; });
    model.setRuleForAll("lp", {ids.at(0)});
    waitFor([&] { return asked.size() == 1; });
    EXPECT_EQ(asked.constFirst(), "Apply to all genres?");
    // There is no change to wait for after a refusal, so the event loop runs for a moment to let
    // an unwanted write show up before the check.
    QTest::qWait(50);
    EXPECT_EQ(allRowSubtitle(0), "differs per genre"); // declined: nothing changed

    answer = true;
    model.setRuleForAll("lp", {ids.at(0)});
    waitFor([&] { return allRowSubtitle(0) == "Hall · Compartment A"; });
    // The genres still differed after the refusal, so this call asked a second time.
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(SortingScreenModelTest, TheCompilationsGroupComesAndGoesWithTheMode)
{
    EXPECT_FALSE(groups().contains("@compilations"));
    model.setCompilationsSeparate(true);
    waitFor([this] { return groups().contains("@compilations"); });
    // The new group is placed before "@other", which stays last.
    EXPECT_EQ(groups().constLast(), "@other");
    model.setCompilationsSeparate(false);
    waitFor([this] { return !groups().contains("@compilations"); });
}

TEST_F(SortingScreenModelTest, ThePlanNeedsARuleAndTellsWhatIsUnplaced)
{
    EXPECT_FALSE(model.canPlan());
    EXPECT_EQ(model.planHint(), "Choose below which compartments belong to which genre.");
    const QString rock = model.genres()->valueAt(0, "genreId").toString();
    // One rule for one genre and medium is enough to allow planning.
    model.setRule(rock, "lp", {compartmentIds().at(0)});
    waitFor([this] { return model.canPlan(); });
    // Neither of the fixture's two copies was ever put into a compartment.
    EXPECT_EQ(model.planHint(), "2 without a location");
}

// Artists as the analysis of one engine shows them.
struct ArtistRowsTest : ::testing::Test {
    ArtistGenresScreenModel model;

    void show(const QList<SortableCopy> &copies)
    {
        // Each call makes a new engine from the shared test config, so nothing carries over from
        // copies shown earlier.
        model.showEngine(std::make_shared<const SortingEngine>(test::config(), copies));
    }
    QStringList names() const
    {
        QStringList result;
        ArtistGenreRows *rows = model.artists();
        for (int row = 0; row < rows->rowCount(); ++row)
            result.append(rows->data(rows->index(row), ArtistGenreRows::NameRole).toString());
        return result;
    }
    QVariant role(int row, int role) const { return model.artists()->data(model.artists()->index(row), role); }
};

// Zappa has three rock records and one jazz record, so he is mixed with a clear majority. The
// Beatles test the leading article, and the nameless copy has an artist's name but no id.
QList<SortableCopy> artistsCollection()
{
    QList<SortableCopy> copies;
    for (int i = 0; i < 3; ++i)
        copies.append(copyOf(QString("zz%1").arg(i), "Zappa", 1970 + i, {"Rock"}, QString("Z%1").arg(i)));
    copies.append(copyOf("zz9", "Zappa", 1980, {"Jazz"}, "Jazz from Hell"));
    copies.append(copyOf("beatles", "The Beatles", 1965, {"Rock"}));
    copies.append(copyOf("basie", "Count Basie", 1957, {"Jazz"}));
    SortableCopy nameless = copyOf("anon", "Anonymous", 2001, {"Polka"});
    nameless.artistId.reset();
    copies.append(nameless);
    return copies;
}

TEST_F(ArtistRowsTest, ArtistsStandByNameWithoutArticleWithTheirGenres)
{
    show(artistsCollection());
    // "The Beatles" sorts under B, but "Count Basie" under C: only the article is passed over, not
    // a first name.
    EXPECT_EQ(names(), QStringList({"Anonymous", "The Beatles", "Count Basie", "Zappa"}));
    // Zappa: mixed, rock first by count, automatic.
    EXPECT_EQ(role(3, ArtistGenreRows::SubtitleRole).toString(), "Rock 3 · Jazz 1");
    EXPECT_EQ(role(3, ArtistGenreRows::GenreRole).toString(), "Rock");
    EXPECT_FALSE(role(3, ArtistGenreRows::ManualRole).toBool());
    // Polka belongs to no main genre, so the artist falls under "Other". Without an artist id
    // there is nothing to attach a choice to, hence the row can't be changed.
    EXPECT_EQ(role(0, ArtistGenreRows::SubtitleRole).toString(), "No genre information");
    EXPECT_EQ(role(0, ArtistGenreRows::GenreRole).toString(), "Other");
    EXPECT_FALSE(role(0, ArtistGenreRows::ChangeableRole).toBool());
    EXPECT_TRUE(model.choiceFor(0).isEmpty()); // known only by name: no choice
}

TEST_F(ArtistRowsTest, SearchAndMixedOnlyFilterTheList)
{
    show(artistsCollection());
    // Each case sets both filters, so none depends on the one before. Case is ignored and a part
    // of the name is enough. The filters combine: "beatles" with mixed only leaves nothing,
    // because that artist has a single genre.
    const struct {
        QString search;
        bool mixedOnly;
        QStringList names;
    } cases[] = {
        {"beatles", false, {"The Beatles"}},
        {"BASIE", false, {"Count Basie"}},
        {"a", true, {"Zappa"}},
        {"", true, {"Zappa"}},
        {"beatles", true, {}},
        {"", false, {"Anonymous", "The Beatles", "Count Basie", "Zappa"}},
    };
    for (const auto &c : cases) {
        model.setSearch(c.search);
        model.setMixedOnly(c.mixedOnly);
        EXPECT_EQ(names(), c.names) << c.search.toStdString() << c.mixedOnly;
    }
}

TEST_F(ArtistRowsTest, TheChoiceOffersAutomaticThenTheGenresByName)
{
    QList<SortableCopy> copies = artistsCollection();
    copies[0].mainGenreId = "jazz"; // Zappa's first counted copy carries the manual genre
    show(copies);
    // Row 3 is still Zappa, since the list is ordered by name and a manual genre doesn't move him.
    const QVariantMap choice = model.choiceFor(3);
    EXPECT_EQ(choice.value("title").toString(), "Zappa");
    // The current choice is given as the genre's id, while the options carry labels for display.
    EXPECT_EQ(choice.value("current").toString(), "jazz");
    QStringList labels;
    for (const QVariant &option : choice.value("options").toList())
        labels.append(option.toMap().value("label").toString());
    // The first label names what automatic would give, rock with 3 against 1, even while jazz is
    // set by hand. The genres follow alphabetically, not in their sorting order.
    EXPECT_EQ(labels, QStringList({"Automatic (Rock)", "Classical", "Jazz", "Pop", "Rock"}));
    // The manual genre wins over the count.
    EXPECT_EQ(role(3, ArtistGenreRows::GenreRole).toString(), "Jazz");
    EXPECT_TRUE(role(3, ArtistGenreRows::ManualRole).toBool());
}

} // namespace
