/*
 * Drives the collection screen's model over a database and checks what its rows, filters, overview
 * figures and selection show. A test adds records, opens the model on a view, changes the search,
 * sort, filter or data, waits for the model to settle and reads the rows back as text. Results
 * arrive asynchronously, so rows read without waiting may still belong to the previous query.
 * After a write the tests also wait for the item stream to emit again, because a model can be
 * settled on the old list. Tests of kept state compare a long-lived model with one opened afresh
 * over the same providers.
 */
#include "collection_model_fixture.h"

#include "app/providers/app_providers.h"
#include "data/db/app_database.h"
#include "data/sync/sync_writer.h"
#include "features/collection/collection_screen_model.h"
#include "l10n/l10n_lookup.h"

#include "support/qt_print.h"

#include <QAbstractItemModelTester>

#include <random>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// The model gets a pointer to the providers in the base class. As a member of the derived class it
// is destroyed before them.
struct CollectionScreenModelTest : CollectionModelFixture {
    CollectionScreenModel model;

    // The view is set before the providers, so it is known by the time the model can read
    // anything.
    void open(const QVariant &view = {})
    {
        model.setRouteView(view);
        model.setProviders(&providers);
        settle(model);
    }

    // What the list rows show: headings as "# label", tiles by title, artist rows as "@ line (n)".
    QStringList shown() const
    {
        QStringList lines;
        // rows() is not a const method, hence the cast; the rows are just read here.
        CollectionRowsModel &rows = *const_cast<CollectionScreenModel &>(model).rows();
        // A grid row can hold several tiles, so the lines are flattened and do not depend on the
        // number of columns. The count line in row 0 has neither of the kinds tested for and adds
        // no line.
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QModelIndex at = rows.index(r);
            const QString kind = rows.data(at, CollectionRowsModel::KindRole).toString();
            if (kind == QLatin1String("section"))
                lines.append(QStringLiteral("# ") + rows.data(at, CollectionRowsModel::TextRole).toString());
            for (const QVariant &tile : rows.data(at, CollectionRowsModel::TilesRole).toList())
                lines.append(tile.toMap().value(QStringLiteral("title")).toString());
            if (kind == QLatin1String("artist")) {
                const QVariantMap artist = rows.data(at, CollectionRowsModel::ArtistRole).toMap();
                lines.append(QStringLiteral("@ %1 (%2)").arg(artist.value("artist").toString()).arg(artist.value("releases").toInt()));
            }
        }
        return lines;
    }

    // The count stands in row 0, above the content that shown() lists. It is empty while a first
    // page is shown in place of the whole result.
    QString countLine() const
    {
        CollectionRowsModel &rows = *const_cast<CollectionScreenModel &>(model).rows();
        return rows.data(rows.index(0), CollectionRowsModel::TextRole).toString();
    }

    // Returns after the model has settled on the new text, so callers can read the rows straight
    // away.
    void search(const QString &text)
    {
        model.filter()->setSearchText(text);
        settle(model);
    }
};

} // namespace

TEST_F(CollectionScreenModelTest, SearchHitsKeepTheirRankUnderTheArtistOrderInEitherDirection)
{
    add(QStringLiteral("Blue Train"), {QStringLiteral("John Coltrane")}, 1958);
    add(QStringLiteral("Kind of Blue"), {QStringLiteral("Miles Davis")}, 1959);
    add(QStringLiteral("Blue"), {QStringLiteral("Joni Mitchell")}, 1971);
    add(QStringLiteral("Blue Lines"), {QStringLiteral("Massive Attack")}, 1991);
    add(QStringLiteral("Abbey Road"), {QStringLiteral("The Beatles")}, 1969);
    open();

    // The expected ranking is read from the search itself instead of being written down, so the
    // test checks that the screen keeps the rank and does not depend on how the rank is computed.
    auto found = providers.read(searchResultsProvider(QStringLiteral("blue")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !found->loading(); }, 5000));
    // Four of the five titles contain "blue"; "Abbey Road" must not be found.
    ASSERT_EQ(found->value()->size(), 4);
    QStringList ranked;
    // The search yields edition ids, while shown() lists titles, so the ids are translated before
    // comparing.
    for (const QString &id : *found->value())
        ranked.append(await(repository->getEditionDetail(id))->release.title);

    struct Case {
        const char *sort;
        bool descending;
        QStringList expected;
    };
    // Under the artist order the rank wins and the direction has no effect. The title order
    // replaces the rank and does reverse.
    const QList<Case> cases{
        {"artist", false, ranked},
        {"artist", true, ranked},
        {"title", false, {QStringLiteral("Blue"), QStringLiteral("Blue Lines"), QStringLiteral("Blue Train"), QStringLiteral("Kind of Blue")}},
        {"title", true, {QStringLiteral("Kind of Blue"), QStringLiteral("Blue Train"), QStringLiteral("Blue Lines"), QStringLiteral("Blue")}},
    };
    search(QStringLiteral("  blue "));
    EXPECT_EQ(model.filter()->appliedSearch(), QStringLiteral("blue")) << "the applied text is trimmed";
    // The search stays in force while the sort changes, so each case must still find the same four
    // editions.
    for (const Case &c : cases) {
        model.filter()->chooseSort(QString::fromLatin1(c.sort), c.descending);
        settle(model);
        EXPECT_EQ(model.query().ids->size(), 4);
        EXPECT_EQ(shown(), c.expected) << c.sort << (c.descending ? " descending" : "");
    }

    // Nothing found, then cleared: the full list again.
    search(QStringLiteral("\"zeppelin\" OR NOT"));
    EXPECT_EQ(model.contentState(), QStringLiteral("searchEmpty")) << "quotes and operators are plain text";
    model.filter()->clearSearch();
    settle(model);
    EXPECT_EQ(shown().size(), 5);
    // No value in ids means that the list is not restricted by a search, which differs from a
    // search that found nothing.
    EXPECT_FALSE(model.query().ids);
}

TEST_F(CollectionScreenModelTest, AnEmptyArtistHasItsOwnGroupAndDrillsDownToUnknown)
{
    add(QStringLiteral("Field Recordings"), {}, 2001);
    add(QStringLiteral("Homogenic"), {QStringLiteral("Björk")}, 1997);
    add(QStringLiteral("Debut"), {QStringLiteral("Bjork")}, 1993);
    open(QStringLiteral("artists"));
    // The empty artist line leaves two blanks in "@  (1)". "Björk" and "Bjork" fold to one group,
    // named after its first entry in list order: "Debut", credited to "Bjork", comes before
    // "Homogenic".
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("@  (1)"), QStringLiteral("@ Bjork (2)")}));
    EXPECT_EQ(countLine(), currentL10n().collectionEntryCount(3));

    struct Case {
        QString key;
        QString title;
        QStringList tiles;
    };
    // The empty key is a real key: tapping it must drill into the entries without an artist and
    // not be taken for "no artist chosen". The heading then comes from the translated text for
    // unknown, as there is no name to show.
    const QList<Case> cases{
        {QString(), currentL10n().collectionGroupUnknown(), {QStringLiteral("Field Recordings")}},
        {QStringLiteral("bjork"), QStringLiteral("Bjork"), {QStringLiteral("Debut"), QStringLiteral("Homogenic")}},
    };
    for (const Case &c : cases) {
        model.tapArtist(c.key);
        settle(model);
        EXPECT_EQ(model.title(), c.title);
        EXPECT_EQ(model.query().artistNorm, c.key);
        EXPECT_EQ(shown(), c.tiles);
        // The drill-down ends before the next case, so that each tap starts from the artist list.
        model.endDrillDown();
        settle(model);
        EXPECT_FALSE(model.drilled());
    }
}

TEST_F(CollectionScreenModelTest, AlbumsOverviewCountsEveryEntryAndDrillsIntoPressings)
{
    const QString beatles = QStringLiteral("The Beatles");
    // The last argument decides what a repeated add makes. The same number, 11, adds a copy to the
    // existing edition, while 12 makes another edition of the same release. Four adds thus give
    // three entries (11, 12 and 13) and two releases.
    const AddedCopy first = add(QStringLiteral("Revolver"), {beatles}, 1966, {}, std::nullopt, 11);
    add(QStringLiteral("Revolver"), {beatles}, 1966, {}, std::nullopt, 11); // a second copy
    add(QStringLiteral("Revolver"), {beatles}, 1966, {}, std::nullopt, 12); // a second pressing
    const AddedCopy help = add(QStringLiteral("Help!"), {beatles}, 1965, {}, std::nullopt, 13);
    open(QStringLiteral("albums"));
    EXPECT_EQ(countLine(), currentL10n().collectionEntryCount(3)) << "every entry, not one per release";
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Help!"), QStringLiteral("Revolver")}));

    QStringList opened;
    QObject::connect(&model, &CollectionScreenModel::openAlbum, [&](const QString &id) { opened.append(id); });
    // "Help!" has a single edition, so there is nothing to choose between and the tap opens the
    // album without drilling down.
    model.tapTile(help.editionId);
    EXPECT_EQ(opened, QStringList{help.editionId}) << "one pressing opens its album page";

    // Two editions stand behind this tile, so the same tap now drills down. The second copy of the
    // first edition adds no tile: the list has two tiles, not three.
    model.tapTile(first.editionId);
    settle(model);
    EXPECT_TRUE(model.drilled());
    EXPECT_EQ(model.title(), currentL10n().collectionTitlePressings());
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Revolver"), QStringLiteral("Revolver")}));
    model.tapTile(first.editionId);
    EXPECT_EQ(opened.last(), first.editionId) << "inside the drill-down a tile opens its album";

    model.endDrillDown();
    settle(model);
    EXPECT_EQ(model.title(), currentL10n().collectionTitle());
    EXPECT_EQ(shown().size(), 2);

    // Select all in the albums overview takes every edition behind the tiles; the key one per tile.
    model.selection()->pressButton();
    // The first press starts selecting and the second takes all: both "Revolver" editions and
    // "Help!", three in total.
    model.selection()->pressButton();
    EXPECT_EQ(model.selection()->count(), 3);
    model.selection()->end();
    // selectShown() works without a press of the button before it. It takes the edition of each
    // visible tile, so the second "Revolver" edition is left out and the count is 2.
    EXPECT_TRUE(model.selection()->selectShown());
    EXPECT_EQ(model.selection()->count(), 2);
}

// The overview keeps what it built while a new list equals the old one; every other list builds
// it again: the tiles, and which edition each tile stands for.
TEST_F(CollectionScreenModelTest, AlbumsOverviewFollowsEachNewListOfItsResult)
{
    const QString beatles = QStringLiteral("The Beatles");
    const AddedCopy revolver = add(QStringLiteral("Revolver"), {beatles}, 1966, {}, std::nullopt, 11);
    const AddedCopy repress = add(QStringLiteral("Revolver"), {beatles}, 1966, {}, std::nullopt, 12);
    const AddedCopy help = add(QStringLiteral("Help!"), {beatles}, 1965, {}, std::nullopt, 13);
    open(QStringLiteral("albums"));
    // The stream for the model's own query is watched, as its emission count tells when a write
    // has reached the list.
    const std::shared_ptr<CollectionItemsStream> stream = providers.read(collectionItemsProvider(model.query()));
    const QStringList both{QStringLiteral("Help!"), QStringLiteral("Revolver")};

    struct Step {
        const char *write;
        std::function<void()> run;
        QStringList tiles;
        QString revolverTile; // the edition the Revolver tile opens, when it holds one pressing
    };
    // The steps build on one another and must stay in this order. Deleting the only copy of the
    // first "Revolver" edition leaves the repress as the edition its tile stands for, and the last
    // step must not change that. The first two steps name no edition, because "Revolver" still has
    // two then.
    const Step steps[] = {
        {"a copy's notes, which no tile shows",
         [&] {
             await(providers.read(syncWriterProvider)
                       ->writeFields(QStringLiteral("copies"), help.copyId, {{QStringLiteral("notes"), QStringLiteral("signed")}}));
         },
         both, {}},
        {"a second copy of Help!", [&] { add(QStringLiteral("Help!"), {beatles}, 1965, {}, help.editionId); }, both, {}},
        {"the first Revolver pressing's only copy deleted", [&] { await(repository->deleteCopy(revolver.copyId)); }, both,
         repress.editionId},
        {"Help!'s edition deleted", [&] { await(repository->deleteEdition(help.editionId)); }, {QStringLiteral("Revolver")},
         repress.editionId},
    };
    for (const Step &step : steps) {
        // The count is taken before the write. Waiting for isSettled() alone could succeed at once
        // on the list from before the step.
        const int seen = stream->emissions();
        step.run();
        ASSERT_TRUE(QTest::qWaitFor([&] { return stream->emissions() > seen && model.isSettled(); }, 10000)) << step.write;
        EXPECT_EQ(shown(), step.tiles) << step.write;
        // While "Revolver" has two editions, a tap would drill down and take the model out of the
        // overview that the next step checks.
        if (step.revolverTile.isEmpty())
            continue;
        QStringList opened;
        const QMetaObject::Connection opening =
            QObject::connect(&model, &CollectionScreenModel::openAlbum, [&](const QString &id) { opened.append(id); });
        model.tapTile(step.revolverTile);
        // The lambda refers to this pass's list, so the connection must end before the list goes
        // out of scope.
        QObject::disconnect(opening);
        EXPECT_EQ(opened, QStringList{step.revolverTile}) << step.write << ": the tile stands for the pressing left";
    }
}

TEST_F(CollectionScreenModelTest, GenreFiltersFollowTheirGroupsAndAVanishedGroupIncludesNothing)
{
    add(QStringLiteral("Paranoid"), {QStringLiteral("Black Sabbath")}, 1970, {QStringLiteral("Rock")});
    add(QStringLiteral("Kind of Blue"), {QStringLiteral("Miles Davis")}, 1959, {QStringLiteral("Jazz")});
    add(QStringLiteral("Bitches Brew"), {QStringLiteral("Miles Davis")}, 1970, {QStringLiteral("Jazz"), QStringLiteral("Rock")});
    // The tester is attached before the model opens, so it also checks the signals sent while the
    // chips first arrive. In Fatal mode a breach of the item model rules aborts the run.
    QAbstractItemModelTester chips(model.filter()->genres(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    open();
    QStringList keys;
    for (const GenreChip &chip : model.filter()->genres()->records())
        keys.append(chip.key);
    ASSERT_EQ(keys.size(), 2);
    // The keys come from the application and their order is not assumed, so the jazz key is found
    // by its text and the other one is taken as rock.
    const QString jazz = keys.at(0).contains(QLatin1String("jazz")) ? keys.at(0) : keys.at(1);
    const QString rock = jazz == keys.at(0) ? keys.at(1) : keys.at(0);

    struct Case {
        const char *what;
        QStringList include;
        QStringList exclude;
        QStringList expected;
        QString state;
    };
    // "Bitches Brew" has both genres, so including jazz finds it and excluding rock removes it
    // again. A key without a group matches no entry: including it empties the list, and excluding
    // it removes nothing.
    const QList<Case> cases{
        {"only jazz", {jazz}, {}, {QStringLiteral("Kind of Blue"), QStringLiteral("Bitches Brew")}, "list"},
        {"jazz without rock", {jazz}, {rock}, {QStringLiteral("Kind of Blue")}, "list"},
        {"a vanished group included", {QStringLiteral("polka")}, {}, {}, "noEntries"},
        {"a vanished group excluded", {}, {QStringLiteral("polka")}, {QStringLiteral("Paranoid"), QStringLiteral("Kind of Blue"), QStringLiteral("Bitches Brew")}, "list"},
    };
    for (const Case &c : cases) {
        // cycleGenre() moves on from the present state, so each case starts with the filters
        // cleared.
        model.filter()->clearGenres();
        for (const QString &key : c.include)
            model.filter()->cycleGenre(key);
        // One call turns a genre from off to "only" and a second one to "without", hence two calls
        // for each excluded key.
        for (const QString &key : c.exclude) {
            model.filter()->cycleGenre(key);
            model.filter()->cycleGenre(key);
        }
        settle(model);
        EXPECT_EQ(shown(), c.expected) << c.what;
        EXPECT_EQ(model.contentState(), c.state) << c.what;
        QStringList states;
        for (const GenreChip &chip : model.filter()->genres()->records())
            states.append(chip.filterState);
        // The expected states are built in the order the keys had at the start, so a chip that
        // moved when its filter changed would fail here. For "polka", which has no chip, both
        // chips must read "off".
        const auto stateOf = [&](const QString &key) {
            return c.include.contains(key) ? QStringLiteral("only") : c.exclude.contains(key) ? QStringLiteral("without") : QStringLiteral("off");
        };
        EXPECT_EQ(states, (QStringList{stateOf(keys.at(0)), stateOf(keys.at(1))})) << c.what << ": the chips keep their places";
    }
}

// The six figures keep their places; their counts follow the collection, and the one of the view
// shown stands out unless a search or a genre filter narrows the list.
TEST_F(CollectionScreenModelTest, OverviewFiguresFollowTheCountsAndTheViewShown)
{
    add(QStringLiteral("Blue Train"), {QStringLiteral("John Coltrane")}, 1957, {QStringLiteral("Jazz")});
    OverviewFigureList &figures = *model.overview()->figures();
    QAbstractItemModelTester tester(&figures, QAbstractItemModelTester::FailureReportingMode::Fatal);
    open();
    // A figure that is not there reads as a default one, so the check fails instead of reading an
    // empty optional.
    const auto figure = [&](const char *key) { return figures.record(QString::fromLatin1(key)).value_or(OverviewFigure()); };
    // The counts are waited for on their own, as a settled list does not show that they have
    // arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return figure("copies").count == 1; }, 5000));
    QStringList keys;
    for (const OverviewFigure &f : figures.records())
        keys.append(f.key);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("releases"), QStringLiteral("copies"), QStringLiteral("vinyl"), QStringLiteral("cd"),
                                 QStringLiteral("shelves"), QStringLiteral("unlocated")}));
    // Collects each figure marked as current, so two marked at once fail as clearly as none.
    const auto current = [&] {
        QStringList shown;
        for (const OverviewFigure &f : figures.records()) {
            if (f.current)
                shown.append(f.key);
        }
        return shown;
    };
    EXPECT_EQ(current(), QStringList{QStringLiteral("releases")});

    struct Step {
        const char *what;
        std::function<void()> run;
        QStringList current;
    };
    // The steps run on one model and each starts from what the last one left. The search and the
    // genre filter are each followed by a figure, which must lift them to become current again.
    // The figure with the key "releases" is chosen with "all".
    const Step steps[] = {
        {"the CD figure", [&] { model.overview()->showFigure(QStringLiteral("cd")); }, {QStringLiteral("cd")}},
        {"a search", [&] { search(QStringLiteral("blue")); }, {}},
        {"the vinyl figure", [&] { model.overview()->showFigure(QStringLiteral("vinyl")); }, {QStringLiteral("vinyl")}},
        {"a genre filter", [&] { model.filter()->cycleGenre(model.filter()->genres()->records().value(0).key); }, {}},
        {"the releases figure", [&] { model.overview()->showFigure(QStringLiteral("all")); }, {QStringLiteral("releases")}},
    };
    for (const Step &step : steps) {
        step.run();
        settle(model);
        EXPECT_EQ(current(), step.current) << step.what;
    }
    // These two checks cover the filter itself; the steps above show just which figure stands out.
    EXPECT_EQ(model.filter()->searchText(), QString()) << "a figure empties the search";
    EXPECT_FALSE(model.filter()->genreFilter()) << "a figure ends the genre filter";

    // The model stays open and is not told of the new record. Both counts must go from 1 to 2 by
    // following the database.
    add(QStringLiteral("Giant Steps"), {QStringLiteral("John Coltrane")}, 1960);
    EXPECT_TRUE(QTest::qWaitFor([&] { return figure("copies").count == 2 && figure("releases").count == 2; }, 5000));
}

TEST_F(CollectionScreenModelTest, GenreSortGroupsTheTilesUnderSectionHeadings)
{
    add(QStringLiteral("Paranoid"), {QStringLiteral("Black Sabbath")}, 1970, {QStringLiteral("Rock")});
    add(QStringLiteral("Kind of Blue"), {QStringLiteral("Miles Davis")}, 1959, {QStringLiteral("Jazz")});
    open();
    model.filter()->chooseSort(QStringLiteral("genre"), false);
    // The sorting snapshot loads after the list: every entry stands under one heading, then under
    // the shelf order's groups.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.rows()->content().sections.isEmpty(); }, 5000));
    // The sum is 2 in either state of loading: one heading with two entries or two headings with
    // one each. The test therefore need not wait for the final groups.
    const QList<TileSection> sections = model.rows()->content().sections;
    qsizetype counted = 0;
    for (const TileSection &section : sections)
        counted += section.count;
    EXPECT_EQ(counted, 2);
    // The count line is not part of shown(), so the first line must be a heading.
    EXPECT_EQ(shown().first().left(2), QStringLiteral("# "));
}

// The sections are kept while the list is the very same; whatever changes, the screen must show
// what a screen opened afresh on the same collection and order shows.
TEST_F(CollectionScreenModelTest, KeptGenreSectionsEqualFreshOnesAfterEveryChange)
{
    const AddedCopy paranoid = add(QStringLiteral("Paranoid"), {QStringLiteral("Black Sabbath")}, 1970, {QStringLiteral("Rock")});
    add(QStringLiteral("Kind of Blue"), {QStringLiteral("Miles Davis")}, 1959, {QStringLiteral("Jazz")});
    open();
    model.filter()->chooseSort(QStringLiteral("genre"), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.rows()->content().sections.isEmpty(); }, 5000));
    // This stream belongs to the first direction, the one in use during the steps that wait for an
    // emission.
    const std::shared_ptr<CollectionItemsStream> stream = providers.read(collectionItemsProvider(model.query()));
    const auto write = [&](const QString &table, const QString &id, const ColumnValues &values) {
        await(providers.read(syncWriterProvider)->writeFields(table, id, values));
    };
    // Titles are stored with the release, so that write needs the release id and not the edition
    // id returned by add().
    const QString release = await(repository->getEditionDetail(paranoid.editionId))->release.id;

    struct Step {
        const char *what;
        std::function<void()> run;
        bool newList; // the stream emits again
    };
    // The first write makes the stream emit a list equal to the old one, and the next two change
    // it. The direction is then turned and turned back, which would show sections kept for one
    // direction being used for the other.
    const Step steps[] = {
        {"a copy's notes, which leave the list equal",
         [&] { write(QStringLiteral("copies"), paranoid.copyId, {{QStringLiteral("notes"), QStringLiteral("signed")}}); }, true},
        {"a changed title", [&] { write(QStringLiteral("releases"), release, {{QStringLiteral("title"), QStringLiteral("Paranoid!")}}); }, true},
        {"another record", [&] { add(QStringLiteral("Blue"), {QStringLiteral("Joni Mitchell")}, 1971, {QStringLiteral("Folk")}); }, true},
        {"the other direction", [&] { model.filter()->chooseSort(QStringLiteral("genre"), true); }, false},
        {"the first direction again", [&] { model.filter()->chooseSort(QStringLiteral("genre"), false); }, false},
    };
    for (const Step &step : steps) {
        // Read before the step runs, so that an emission during the step itself is counted too.
        const int seen = stream->emissions();
        step.run();
        ASSERT_TRUE(QTest::qWaitFor([&] { return (!step.newList || stream->emissions() > seen) && model.isSettled(); }, 10000))
            << step.what;
        // The fresh model shares the database and providers but nothing the long-lived model has
        // kept. It takes the direction from that model's query, so the two stay comparable after
        // the direction changes.
        CollectionScreenModel fresh;
        fresh.setRouteView(QVariant());
        fresh.setProviders(&providers);
        fresh.filter()->chooseSort(QStringLiteral("genre"), model.query().descending);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.isSettled() && !fresh.rows()->content().sections.isEmpty(); }, 5000))
            << step.what;
        // Sections refer to tiles by index, so equal sections prove little without equal tiles;
        // both are compared.
        EXPECT_EQ(model.rows()->content().sections, fresh.rows()->content().sections) << step.what;
        EXPECT_EQ(model.rows()->content().tiles, fresh.rows()->content().tiles) << step.what;
    }
}

// While the whole collection is read again, a list in its own order shows its first page at once;
// the page is no result: no count, nothing to select. Grouped views wait for the whole list.
TEST_F(CollectionScreenModelTest, AFirstPageIsShownButNeitherCountedNorSelectable)
{
    add(QStringLiteral("Blue Train"), {QStringLiteral("John Coltrane")}, 1957);
    add(QStringLiteral("Kind of Blue"), {QStringLiteral("Miles Davis")}, 1959);
    add(QStringLiteral("Giant Steps"), {QStringLiteral("John Coltrane")}, 1960);
    struct Case {
        const char *view;
        bool pageShown;
    };
    // What the screen showed before it settled on the whole list.
    struct Before {
        QString state;
        QString count;
        bool resultEmpty;
        bool canSelect;
    };
    // "all" lists the entries in their own order and can show a page early. "albums" needs each
    // entry to build its tiles, so no page may appear there.
    for (const Case c : {Case{"all", true}, Case{"albums", false}}) {
        CollectionScreenModel fresh;
        providers.read(databaseProvider)->notifyUpdates({QStringLiteral("copies")}); // the entries are read whole again
        QList<Before> before;
        // Connected before the view and the providers are set, because the first page may appear
        // during those calls.
        QObject::connect(&fresh, &CollectionScreenModel::contentChanged, [&] {
            // The settled state is checked separately below, so just the states before it are
            // recorded.
            if (fresh.isSettled())
                return;
            CollectionRowsModel &rows = *fresh.rows();
            before.append({fresh.contentState(), rows.data(rows.index(0), CollectionRowsModel::TextRole).toString(),
                           fresh.resultEmpty(), fresh.selection()->canSelectShown()});
        });
        fresh.setRouteView(QString::fromLatin1(c.view));
        fresh.setProviders(&providers);
        settle(fresh);
        // The whole list can be shown before the screen settles (the genre groups may still be on
        // their way); it is the one that carries the count, so a page is a list shown without one.
        const auto listed = std::find_if(before.cbegin(), before.cend(), [](const Before &b) {
            return b.state == QLatin1String("list") && b.count.isEmpty();
        });
        ASSERT_EQ(listed != before.cend(), c.pageShown) << c.view;
        // For "albums" nothing is found, and the end iterator must not be read.
        if (listed != before.cend()) {
            EXPECT_TRUE(listed->resultEmpty) << c.view << ": a page is no result";
            EXPECT_FALSE(listed->canSelect) << c.view << ": nothing to select on a page";
        }
        // The same model must now count the three entries and allow selecting, which shows that
        // the limits applied to the page alone.
        EXPECT_FALSE(fresh.resultEmpty()) << c.view;
        EXPECT_TRUE(fresh.selection()->canSelectShown()) << c.view;
        CollectionRowsModel &rows = *fresh.rows();
        EXPECT_EQ(rows.data(rows.index(0), CollectionRowsModel::TextRole).toString(), currentL10n().collectionEntryCount(3)) << c.view;
    }
}

TEST_F(CollectionScreenModelTest, GridColumnsChangeAtTheTileWidthSteps)
{
    add(QStringLiteral("Blue"), {QStringLiteral("Joni Mitchell")}, 1971);
    open();
    struct Case {
        double width;
        int columns;
    };
    // The widths sit on both sides of each step: a column is added as soon as the width exceeds a
    // multiple of 206. 206 gives 1 and 207 gives 2, 412 (2 * 206) gives 2 and 413 gives 3, 1236 (6
    // * 206) gives 6 and 1237 gives 7.
    for (const Case &c : QList<Case>{{205, 1}, {206, 1}, {207, 2}, {412, 2}, {413, 3}, {1236, 6}, {1237, 7}}) {
        model.setAvailableWidth(c.width);
        EXPECT_EQ(model.layout().columns, c.columns) << c.width;
        // The height depends on the width, so it is checked again at each step. The text part is
        // rounded up to a whole number before the tile width and 1 are added.
        EXPECT_DOUBLE_EQ(model.layout().tileHeight, std::ceil(model.textExtent()) + model.layout().tileWidth + 1);
    }
    // Outside the grid an entry fills a row of its own whatever the width, so one entry and the
    // count line make 2 even after the seven columns above.
    model.setGrid(false);
    EXPECT_EQ(model.rows()->rowCount(), 2) << "the count line and one row per entry";
}

// A new list that differs only in what its entries show keeps the grouping, overviews, sections
// and selection made of the list before; any other keeps nothing. Either way each shape must show
// what a screen opened afresh shows, over seeded random writes of both kinds.
TEST_F(CollectionScreenModelTest, EveryShapeAfterRandomWritesEqualsAFreshScreen)
{
    const QStringList artists{QStringLiteral("Björk"), QStringLiteral("Can"), QStringLiteral("Nico"), QStringLiteral("Sade")};
    const QStringList titles{QStringLiteral("Blue"), QStringLiteral("Debut"), QStringLiteral("Tago Mago"), QStringLiteral("Zero")};
    const QStringList genres{QStringLiteral("Rock"), QStringLiteral("Jazz"), QStringLiteral("Pop")};
    // The fixed seed repeats the same choices from run to run, so a failing step can be found
    // again. An additional draw anywhere shifts the choices after it.
    std::mt19937 random(20261217);
    // Needs a non-empty list, as the size is the divisor.
    const auto pick = [&](const QStringList &from) { return from.at(qsizetype(random() % std::size_t(from.size()))); };
    // Each copy with the title and artist it was added under.
    struct Copy {
        AddedCopy added;
        QString title;
        QString artist;
    };
    QList<Copy> copies;
    // Raised before each use, so the first record gets 101 and no two new editions share a number.
    qint64 discogs = 100;
    const auto someCopy = [&] { return copies.at(qsizetype(random() % std::size_t(copies.size()))); };
    // With an edition given, the record becomes another copy of it and carries no number of its
    // own. Without one, a new number makes a new edition.
    const auto addCopy = [&](const QString &title, const QString &artist, std::optional<QString> edition) {
        copies.append({add(title, {artist}, 1970, {pick(genres)}, edition, edition ? std::nullopt : std::optional(++discogs)), title, artist});
    };
    const auto addRecord = [&] {
        // Every second record is another pressing of a release already there.
        if (!copies.isEmpty() && random() % 2 == 0) {
            // Held by value, because addCopy() appends to the list and may move its elements.
            const Copy pressed = someCopy();
            addCopy(pressed.title, pressed.artist, std::nullopt);
        } else {
            // The number in the title keeps new releases apart even when the same words are picked
            // again. The first record, for example, is called "Blue 100" if "Blue" is drawn.
            addCopy(pick(titles) + QStringLiteral(" ") + QString::number(discogs), pick(artists), std::nullopt);
        }
    };
    for (int i = 0; i < 8; ++i)
        addRecord();

    struct Shape {
        const char *view;
        const char *sort;
    };
    // Covers the plain list, the artist groups and the albums overview, the first and last also
    // with genre sections, as each keeps something different from one list to the next.
    const Shape shapes[] = {{"all", "artist"}, {"artists", "artist"}, {"albums", "artist"}, {"all", "genre"}, {"albums", "genre"}};
    // Does not wait: the kept models are settled by the caller, and a fresh one is waited for
    // together with the comparison.
    const auto openShape = [&](CollectionScreenModel &m, const Shape &shape) {
        m.setRouteView(QString::fromLatin1(shape.view));
        m.setProviders(&providers);
        m.filter()->chooseSort(QString::fromLatin1(shape.sort), false);
    };
    // Held by pointer, since a QObject can be neither copied nor moved into a vector.
    std::vector<std::unique_ptr<CollectionScreenModel>> kept;
    for (const Shape &shape : shapes) {
        kept.push_back(std::make_unique<CollectionScreenModel>());
        openShape(*kept.back(), shape);
        settle(*kept.back());
    }

    const auto write = [&](const QString &table, const QString &id, const ColumnValues &values) {
        await(providers.read(syncWriterProvider)->writeFields(table, id, values));
    };
    const auto releaseOf = [&](const Copy &copy) { return await(repository->getEditionDetail(copy.added.editionId))->release.id; };
    // What each write changes: only what entries show, or their places and groups too. Each
    // writes a value not written before, so every list is read again.
    int written = 0;
    // The counter is raised before use, so the years run from 1901 and in 16 steps cannot reach
    // 1970, the year each record is added with. Titles and artist lines end in the counter for the
    // same reason.
    const std::vector<std::pair<const char *, std::function<void()>>> writes{
        {"an edition's year", [&] { write(QStringLiteral("editions"), someCopy().added.editionId, {{QStringLiteral("year"), 1900 + ++written}}); }},
        {"another copy of an edition",
         [&] {
             const Copy other = someCopy();
             addCopy(other.title, other.artist, other.added.editionId);
         }},
        {"a release's title", [&] { write(QStringLiteral("releases"), releaseOf(someCopy()), {{QStringLiteral("title"), pick(titles) + QString::number(++written)}}); }},
        {"a release's artist line", [&] { write(QStringLiteral("releases"), releaseOf(someCopy()), {{QStringLiteral("artist_display"), pick(artists) + QString::number(++written)}}); }},
        {"a new record", addRecord},
        {"a copy deleted",
         [&] {
             // With fewer than four copies a record is added instead, so deletions leave at least
             // three. someCopy() depends on that, as it divides by the number of copies.
             if (copies.size() < 4)
                 return addRecord();
             const qsizetype at = qsizetype(random() % std::size_t(copies.size()));
             await(repository->deleteCopy(copies.at(at).added.copyId));
             // Removed from the test's own list as well, so that later steps do not pick a deleted
             // copy.
             copies.removeAt(at);
         }},
    };
    for (int step = 0; step < 16; ++step) {
        const auto &[what, run] = writes.at(random() % writes.size());
        // One stream and its count for each model, taken before the write because the models have
        // different queries. Their order matches kept and shapes, so one index serves all three.
        std::vector<std::pair<std::shared_ptr<CollectionItemsStream>, int>> streams;
        for (const auto &m : kept) {
            const std::shared_ptr<CollectionItemsStream> stream = providers.read(collectionItemsProvider(m->query()));
            streams.emplace_back(stream, stream->emissions());
        }
        run();
        for (std::size_t s = 0; s < kept.size(); ++s) {
            const Shape &shape = shapes[s];
            CollectionScreenModel &m = *kept[s];
            // Each of the five streams must emit again, even where the write leaves the shape
            // looking the same; otherwise the comparison could pass on the old list.
            ASSERT_TRUE(QTest::qWaitFor([&] { return streams[s].first->emissions() > streams[s].second && m.isSettled(); }, 10000))
                << what;
            CollectionScreenModel fresh;
            openShape(fresh, shape);
            // The shelf order behind the genre sections may arrive after the list, in either model.
            const bool same = QTest::qWaitFor([&] { return fresh.isSettled() && m.rows()->content() == fresh.rows()->content(); }, 5000);
            EXPECT_TRUE(same) << "step " << step << ", " << what << ": " << shape.view << " by " << shape.sort;
            // The selection starts from the first tile, so a shape without tiles is done after the
            // comparison of its content.
            if (!same || m.rows()->content().tiles.isEmpty())
                continue;
            // Select-all takes the editions shown, in their order, from what the model kept.
            for (CollectionScreenModel *screen : {&m, &fresh}) {
                // Both models start from the same edition and then take the rest, so a difference
                // in the ids can come just from what each holds behind its tiles.
                screen->selection()->longPress(m.rows()->content().tiles.at(0).editionId());
                screen->selection()->selectShown();
            }
            EXPECT_EQ(m.selection()->saleIds(), fresh.selection()->saleIds()) << "step " << step << ", " << what << ": " << shape.view;
            // The kept model goes on to the next step and must start it without a selection. The
            // fresh one ends with this pass.
            m.selection()->end();
        }
    }
}
