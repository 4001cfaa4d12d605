/*
 * Checks the collection screen's state as a plain object: a test sets fields or calls an action,
 * then reads back the fields, the returned action or the query built from them. View, search,
 * genre filters, drill-down and selection share that one object, so several tests look at what an
 * action must reset as well as at what it sets. Order matters too: queryWith remembers the ids it
 * used, and selection calls build on the marks already made.
 */
#include "features/collection/collection_screen_state.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

const QList<GenreGroup> kGroups{
    {QStringLiteral("rock"), QStringLiteral("Rock"), {QStringLiteral("Hard Rock"), QStringLiteral("Rock")}},
    {QStringLiteral("jazz"), QStringLiteral("Jazz"), {QStringLiteral("Jazz")}},
};

CollectionItem item(const QString &edition, const QString &release, int releaseEditions = 1)
{
    CollectionItem i;
    i.setEditionId(edition);
    i.setReleaseId(release);
    i.setReleaseEditions(releaseEditions);
    return i;
}

} // namespace

TEST(CollectionScreenStateTest, QueryFollowsViewSortSearchHitsAndGenreGroups)
{
    struct Case {
        const char *what;
        LibraryView view;
        CollectionSort sort;
        bool descending;
        QString filter;
        std::optional<QStringList> hits;           // none: still loading
        std::optional<QStringList> previous;       // the hits the previous query used
        // std::nullopt means the query carries no id restriction, an empty list means it matches
        // nothing. Mixing them up would show the whole collection for a search without hits.
        std::optional<QStringList> expectedIds;
        CollectionView expectedView;
    };
    const QStringList ab{QStringLiteral("b"), QStringLiteral("a")};
    // In the third row the hits for "blu" are still loading and the previous query used b, a, so
    // the query asks for b, a again; without previous ids, as in the fourth, it gets an empty
    // list. The first row has previous ids too, but its empty filter leaves the query
    // unrestricted.
    const QList<Case> cases{
        {"no search restricts nothing", LibraryView::cd, CollectionSort::year, true, {}, std::nullopt, ab, std::nullopt, CollectionView::cd},
        {"hits restrict in their order", LibraryView::all, CollectionSort::artist, true, "blue", ab, {}, ab, CollectionView::all},
        {"loading hits: the previous stand in", LibraryView::vinyl, CollectionSort::title, false, "blu", std::nullopt, ab, ab, CollectionView::vinyl},
        {"loading without previous: nothing", LibraryView::all, CollectionSort::artist, false, "b", std::nullopt, std::nullopt, QStringList(), CollectionView::all},
        {"no hits: nothing", LibraryView::all, CollectionSort::artist, false, "zz", QStringList(), ab, QStringList(), CollectionView::all},
        {"the artists overview asks for all", LibraryView::artists, CollectionSort::genre, false, {}, std::nullopt, std::nullopt, std::nullopt, CollectionView::all},
        {"the albums overview asks for all", LibraryView::albums, CollectionSort::added, false, {}, std::nullopt, std::nullopt, std::nullopt, CollectionView::all},
        {"recent keeps its view", LibraryView::recent, CollectionSort::genre, false, {}, std::nullopt, std::nullopt, std::nullopt, CollectionView::recent},
    };
    for (const Case &c : cases) {
        CollectionScreenState state;
        state.view = c.view;
        state.sort = c.sort;
        state.descending = c.descending;
        state.filter = c.filter;
        state.lastResultIds = c.previous;
        // Has a side effect besides its result: with a filter set it stores the ids it used in
        // lastResultIds, where a later call finds them while new hits load.
        const CollectionQuery query = state.queryWith(c.hits, kGroups);
        EXPECT_EQ(query.view, c.expectedView) << c.what;
        EXPECT_EQ(query.sort, c.sort) << c.what;
        EXPECT_EQ(query.descending, c.descending) << c.what;
        EXPECT_EQ(query.ids, c.expectedIds) << c.what;
        EXPECT_FALSE(query.limit) << c.what;
        if (!c.filter.isEmpty())
            EXPECT_EQ(state.lastResultIds, c.expectedIds) << c.what << ": the ids used are kept";
        else
            EXPECT_EQ(state.lastResultIds, c.previous) << c.what << ": kept while nothing is searched";
    }
}

TEST(CollectionScreenStateTest, GenreKeysBecomeTheirGroupsSpellingsAndVanishedGroupsNone)
{
    CollectionScreenState state;
    state.includeGenres = {QStringLiteral("jazz"), QStringLiteral("gone")};
    state.excludeGenres = {QStringLiteral("rock")};
    CollectionQuery query = state.queryWith(std::nullopt, kGroups);
    // One inner list per key, in the order of the keys: "jazz" gives its single spelling, "gone"
    // is in no group and gives an empty list that must not be dropped.
    EXPECT_EQ(query.includeGenres, (QList<QStringList>{{QStringLiteral("Jazz")}, {}}))
        << "an included group that no longer exists matches nothing";
    EXPECT_EQ(query.excludeGenres, (QList<QStringList>{{QStringLiteral("Hard Rock"), QStringLiteral("Rock")}}));

    // Without groups no key can be resolved, yet the lists keep their length: two included keys
    // give two empty lists, one excluded key gives one.
    query = state.queryWith(std::nullopt, std::nullopt);
    EXPECT_EQ(query.includeGenres, (QList<QStringList>{{}, {}})) << "groups still loading";
    EXPECT_EQ(query.excludeGenres, (QList<QStringList>{{}}));
}

TEST(CollectionScreenStateTest, RouteViewSetsTheFirstViewAndLaterOnlyANewOne)
{
    struct Step {
        std::optional<QString> value;
        LibraryView expected;
        bool drilled;
    };
    // Each run starts from a new state and its steps build on each other. A missing or unknown
    // first value gives the all view, while a missing value later leaves cd in place.
    const QList<QList<Step>> runs{
        {{std::nullopt, LibraryView::all, false}},
        {{QStringLiteral("nonsense"), LibraryView::all, false}},
        {{QStringLiteral("cd"), LibraryView::cd, false}, {std::nullopt, LibraryView::cd, true}},
        {{QStringLiteral("cd"), LibraryView::cd, false}, {QStringLiteral("cd"), LibraryView::cd, true},
         {QStringLiteral("recent"), LibraryView::recent, false}},
    };
    for (const QList<Step> &run : runs) {
        CollectionScreenState state;
        for (const Step &step : run) {
            // Comparing addresses finds the first step, as both references point into the same
            // const list. The drill-down before a later step gives routeView something to keep or
            // to end.
            if (&step != &run.first())
                state.drillIntoRelease(QStringLiteral("r1"));
            state.routeView(step.value);
            EXPECT_EQ(state.view, step.expected) << step.value.value_or(QStringLiteral("(none)")).toStdString();
            EXPECT_EQ(state.drilled(), step.drilled) << "a new view ends the drill-down, the same or none keeps it";
        }
    }
}

TEST(CollectionScreenStateTest, GenreChipsCycleOffOnlyWithoutOff)
{
    CollectionScreenState state;
    const QString rock = QStringLiteral("rock");
    // Each row is the include and exclude list after one more press on the same chip: included,
    // excluded, off, then included again.
    const QList<std::pair<QStringList, QStringList>> expected{
        {{rock}, {}}, {{}, {rock}}, {{}, {}}, {{rock}, {}}};
    for (const auto &[include, exclude] : expected) {
        state.cycleGenre(rock);
        EXPECT_EQ(state.includeGenres, include);
        EXPECT_EQ(state.excludeGenres, exclude);
    }
    // Rock is still included from the last row and two presses leave jazz excluded, so clearGenres
    // has both lists to empty.
    state.cycleGenre(QStringLiteral("jazz"));
    state.cycleGenre(QStringLiteral("jazz"));
    state.clearGenres();
    EXPECT_FALSE(state.genreFilter());
}

TEST(CollectionScreenStateTest, FigureShowsItsViewWithoutSearchGenresOrDrillDown)
{
    CollectionScreenState state;
    state.filter = QStringLiteral("blue");
    state.includeGenres = {QStringLiteral("rock")};
    state.drillIntoArtist(QStringLiteral("Miles Davis"));
    state.showFigure(LibraryView::vinyl);
    EXPECT_EQ(state.view, LibraryView::vinyl);
    EXPECT_TRUE(state.filter.isEmpty());
    EXPECT_FALSE(state.genreFilter());
    EXPECT_FALSE(state.drilled());
}

TEST(CollectionScreenStateTest, DrillDownIntoAnArtistFoldsItsNameAndAnEmptyOneStaysEmpty)
{
    CollectionScreenState state;
    state.drillIntoArtist(QStringLiteral("Björk"));
    EXPECT_EQ(state.artistNorm, QStringLiteral("bjork"));
    // An empty name is still a drill-down: drilled() must be true although artistNorm is empty, so
    // an empty name can't serve as the sign of no drill-down.
    state.drillIntoArtist(QString());
    EXPECT_EQ(state.artistNorm, QString());
    EXPECT_TRUE(state.drilled());
    EXPECT_EQ(state.queryWith(std::nullopt, kGroups).artistNorm, QString()) << "the empty name restricts to it";
}

TEST(CollectionScreenStateTest, TapsOpenDrillOrToggle)
{
    struct Case {
        const char *what;
        LibraryView view;
        bool selecting;
        int releaseEditions;
        TileAction expected;
    };
    // The last two rows differ in their selecting flag but not in view or edition count, which
    // shows that selecting takes precedence over drilling down.
    const QList<Case> cases{
        {"a tile opens its album", LibraryView::all, false, 3, {TileAction::Kind::OpenAlbum, "e1"}},
        {"one pressing opens its album", LibraryView::albums, false, 1, {TileAction::Kind::OpenAlbum, "e1"}},
        {"several pressings drill down", LibraryView::albums, false, 2, {TileAction::Kind::DrillRelease, "r1"}},
        {"selecting toggles", LibraryView::albums, true, 2, {TileAction::Kind::Toggle, "e1"}},
    };
    for (const Case &c : cases) {
        CollectionScreenState state;
        state.view = c.view;
        state.selectMode = c.selecting;
        EXPECT_EQ(state.tap(item(QStringLiteral("e1"), QStringLiteral("r1"), c.releaseEditions)), c.expected) << c.what;
    }
    CollectionScreenState state;
    state.view = LibraryView::albums;
    // tap does more than return an action: for a release with several editions it also sets
    // releaseId, and albumsOverview() then turns false.
    state.tap(item(QStringLiteral("e1"), QStringLiteral("r1"), 2));
    EXPECT_EQ(state.releaseId, QStringLiteral("r1"));
    EXPECT_FALSE(state.albumsOverview()) << "the drill-down lists plain tiles";
}

TEST(CollectionScreenStateTest, SelectionModeStartsAndEndsByItsRules)
{
    const QStringList result{QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3")};
    using Button = CollectionScreenState::SelectButton;
    CollectionScreenState state;
    EXPECT_EQ(state.selectButton(result), Button::Select);
    state.pressSelectButton(result);
    EXPECT_TRUE(state.selecting());
    EXPECT_EQ(state.selectButton(result), Button::SelectAll);
    state.pressSelectButton(result);
    EXPECT_EQ(state.selected.ids(), result);
    EXPECT_EQ(state.selectButton(result), Button::DeselectAll);
    state.pressSelectButton(result);
    EXPECT_TRUE(state.selecting()) << "deselecting all keeps the mode";
    EXPECT_EQ(state.selected.size(), 0);
    // Nothing is selected here, but a bare check that every id of the result is selected would
    // hold for an empty list and offer DeselectAll.
    EXPECT_EQ(state.selectButton({}), Button::SelectAll) << "an empty result is never all selected";

    // A long press starts the mode without switching it on; removing the last mark ends it.
    state.endSelection();
    state.longPress(QStringLiteral("e2"));
    EXPECT_TRUE(state.selecting());
    // e2 is the sole mark, so this tap empties the selection and ends it. After the button had
    // switched the mode on, an empty selection kept it going.
    EXPECT_EQ(state.tap(item(QStringLiteral("e2"), QStringLiteral("r2"))).kind, TileAction::Kind::Toggle);
    EXPECT_FALSE(state.selecting());

    // Escape only while selecting; the sale list takes the selection, else the whole result.
    EXPECT_FALSE(state.escapeKey());
    EXPECT_EQ(state.saleIds(result), result);
    state.longPress(QStringLiteral("e3"));
    state.longPress(QStringLiteral("e1"));
    EXPECT_EQ(state.saleIds(result), (QStringList{QStringLiteral("e3"), QStringLiteral("e1")})) << "in the order marked";
    EXPECT_TRUE(state.escapeKey());
    EXPECT_FALSE(state.selecting());
}

TEST(CollectionScreenStateTest, SelectAllKeyTakesTheTilesShownOrInTheArtistsOverviewTheResult)
{
    const QStringList result{QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3")};
    CollectionScreenState state;
    EXPECT_FALSE(state.selectAllKey(result)) << "nothing shown as tiles yet";
    // Two of the three results are shown as tiles, so the marked ids tell whether the key took the
    // tiles or the result.
    state.shown = {item(QStringLiteral("e1"), QStringLiteral("r1")), item(QStringLiteral("e3"), QStringLiteral("r3"))};
    EXPECT_TRUE(state.selectAllKey(result));
    EXPECT_EQ(state.selected.ids(), (QStringList{QStringLiteral("e1"), QStringLiteral("e3")}));
    EXPECT_FALSE(state.selectMode) << "the key does not switch the mode on by itself";

    state.endSelection();
    state.view = LibraryView::artists;
    // shown still holds e1 and e3, yet all three ids get marked: in this view the result decides,
    // and an empty one makes the key return false.
    EXPECT_TRUE(state.selectAllKey(result));
    EXPECT_EQ(state.selected.ids(), result);
    EXPECT_FALSE(state.selectAllKey({}));
}
