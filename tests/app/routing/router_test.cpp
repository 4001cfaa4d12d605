/*
 * Checks how locations become pages and how navigation stacks them. RouteResolver turns a location
 * into a list of pages, parents first and the opened screen last; Router keeps such pages in one
 * stack for each branch of the shell and in a root stack above it. The resolver tests compare the
 * lists, while the router tests call go, push, pop and goBranch and look at the location and
 * stacks that result. Page keys show identity: an equal key means that a page was kept, a
 * different one that it was replaced.
 */
#include "app/routing/route_resolver.h"
#include "app/routing/router.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// The expected outcome for one location. It describes the last resolved page only; the parents
// below it are checked in a separate test.
struct RouteCase {
    const char *location;
    const char *screen;
    // Compared as a whole map, so a query value that the location leaves out must be listed here
    // with an invalid variant.
    QVariantMap args;
    int branch;  // -1: above the shell
    // Independent of the placement: /scan and /help both lie above the shell, but only /scan is
    // modal.
    bool modal;
};

// Joins the screen names from the bottom page to the top one, so that a whole stack can be
// compared as a single text.
QString screens(const QList<RoutePage> &pages)
{
    QStringList names;
    for (const RoutePage &page : pages)
        names << page.screen;
    return names.join(QLatin1Char(' '));
}

} // namespace

TEST(RouteResolverTest, EveryRouteOpensItsScreenWithItsArguments)
{
    // An invalid variant is the argument of a parameter that the route knows but the location does
    // not give.
    const QVariant none;
    const std::vector<RouteCase> cases = {
        {"/", "DashboardScreen", {}, 0, false},
        {"/collection", "CollectionScreen", {{"view", none}}, 1, false},
        {"/collection?view=cd", "CollectionScreen", {{"view", "cd"}}, 1, false},
        {"/collection/search", "SearchScreen", {}, 1, false},
        {"/collection/album/e1", "AlbumDetailScreen", {{"id", "e1"}}, 1, false},
        {"/collection/album/e1/edit", "ReleaseFormScreen", {{"id", "e1"}, {"mode", "edit"}}, 1, false},
        {"/shelves", "ShelvesScreen", {}, 2, false},
        {"/shelves/sorting", "SortingScreen", {}, 2, false},
        {"/shelves/sorting/artists", "ArtistGenresScreen", {}, 2, false},
        {"/shelves/sorting/plan", "ShelvingPlanScreen", {}, 2, false},
        {"/shelves/s9", "ShelfDetailScreen", {{"shelfId", "s9"}, {"compartment", none}, {"copy", none}}, 2, false},
        {"/shelves/s9?compartment=c2&copy=k3", "ShelfDetailScreen",
         {{"shelfId", "s9"}, {"compartment", "c2"}, {"copy", "k3"}}, 2, false},
        {"/wishlist", "WishlistScreen", {}, 3, false},
        {"/settings", "SettingsScreen", {}, 4, false},
        {"/settings/sync", "SyncScreen", {}, 4, false},
        {"/settings/musicbrainz", "MusicBrainzAccountScreen", {}, 4, false},
        {"/settings/contribute", "ContributeScreen", {}, 4, false},
        {"/scan", "CaptureScreen", {{"storeMode", false}}, -1, true},
        {"/scan/result", "ScanResultScreen", {}, -1, false},
        {"/scan/adopt", "AdoptScreen", {}, -1, false},
        {"/batch", "BatchScanScreen", {}, -1, true},
        {"/store", "CaptureScreen", {{"storeMode", true}}, -1, true},
        {"/store/result", "ScanResultScreen", {}, -1, false},
        {"/store/adopt", "AdoptScreen", {}, -1, false},
        {"/welcome", "IntroScreen", {}, -1, true},
        {"/help", "HelpScreen", {{"topic", none}, {"anchor", none}}, -1, false},
        {"/help?topic=sync&anchor=a%20b", "HelpScreen", {{"topic", "sync"}, {"anchor", "a b"}}, -1, false},
        {"/add", "ReleaseFormScreen", {{"mode", "add"}, {"extra", none}}, -1, true},
    };
    for (const RouteCase &c : cases) {
        SCOPED_TRACE(c.location);
        const QList<RoutePage> pages = RouteResolver::resolve(QString::fromUtf8(c.location));
        // Taking the last element of an empty list is undefined, so an unresolved location has to
        // end the test here, together with the remaining cases.
        ASSERT_FALSE(pages.isEmpty());
        const RoutePage &leaf = pages.constLast();
        EXPECT_EQ(leaf.screen, c.screen);
        EXPECT_EQ(leaf.args, c.args);
        // The branch number is compared only for pages inside the shell. Root pages are mapped to
        // -1, as in the table.
        EXPECT_EQ(leaf.placement == RoutePlacement::Root ? -1 : leaf.branch, c.branch);
        EXPECT_EQ(leaf.modal, c.modal);
    }
}

TEST(RouteResolverTest, SortingIsNeverAShelfAndParentsStackBelowTheirChildren)
{
    // The text "sorting" would also fit the parameter in /shelves/:shelfId, so the literal route
    // has to win.
    EXPECT_EQ(screens(RouteResolver::resolve("/shelves/sorting")), "ShelvesScreen SortingScreen");
    EXPECT_EQ(screens(RouteResolver::resolve("/shelves/sorting/plan")), "ShelvesScreen SortingScreen ShelvingPlanScreen");
    EXPECT_EQ(screens(RouteResolver::resolve("/collection/album/7/edit")),
              "CollectionScreen AlbumDetailScreen ReleaseFormScreen");
    // A parent carries its own location and not that of the leaf: index 1 of the three pages is
    // the album, without "/edit".
    EXPECT_EQ(RouteResolver::resolve("/collection/album/7/edit").at(1).location, "/collection/album/7");
    EXPECT_EQ(screens(RouteResolver::resolve("/scan/result")), "CaptureScreen ScanResultScreen");

    // The table itself keeps the literal child ahead of the parameter child.
    const auto &table = routeTable();
    // Gives the position of a pattern, or the size of the table if it is missing, so a lost
    // sorting route fails the comparison too.
    auto indexOf = [&](const char *pattern) {
        return std::find_if(table.cbegin(), table.cend(), [&](const RouteDef &r) { return r.pattern == pattern; }) - table.cbegin();
    };
    EXPECT_LT(indexOf("/shelves/sorting"), indexOf("/shelves/:shelfId"));
}

TEST(RouteResolverTest, UnknownLocationsAndForeignExtrasAreNotAccepted)
{
    // The whole path has to match. An album without an id or a shelf with a second segment begins
    // like a known route and still gives an empty list.
    for (const char *location : {"/nowhere", "/collection/album", "/shelves/a/b", "/settings/unknown"})
        EXPECT_TRUE(RouteResolver::resolve(location).isEmpty()) << location;
    // A number is not an extra that this route accepts. The page opens all the same, but the
    // argument stays invalid.
    const auto add = RouteResolver::resolve("/add", QVariant(42)).constLast();
    EXPECT_FALSE(add.args.value("extra").isValid());
}

TEST(RouteResolverTest, LocationsBuiltByConventionOmitEmptyValues)
{
    EXPECT_EQ(Router::helpLocation(), "/help");
    EXPECT_EQ(Router::helpLocation("sync", "webdav"), "/help?topic=sync&anchor=webdav");
    EXPECT_EQ(Router::shelfLocation("s1"), "/shelves/s1");
    EXPECT_EQ(Router::shelfLocation("s1", "c1", "k1"), "/shelves/s1?compartment=c1&copy=k1");
    // A copy is never given without its compartment.
    EXPECT_EQ(Router::shelfLocation("s1", {}, "k1"), "/shelves/s1");
    // A round trip with reserved characters: without escaping, "c&1" would be cut into the
    // compartment "c" and a further parameter "1".
    const auto shelf = RouteResolver::resolve(Router::shelfLocation("a b", "c&1")).constLast();
    EXPECT_EQ(shelf.args.value("shelfId"), "a b");
    EXPECT_EQ(shelf.args.value("compartment"), "c&1");
}

TEST(RouterTest, DesktopRedirectSendsDashboardAndSearchToTheCollection)
{
    // With true the router redirects as on the desktop, beginning with the start location. The
    // second router below gets false and keeps both screens.
    Router router(true, "/");
    EXPECT_EQ(router.location(), "/collection");
    EXPECT_EQ(router.currentBranch(), 1);
    // The query goes with the redirected path: "/?view=cd" ends at "/collection" and not at
    // "/collection?view=cd". Given directly, that last location keeps its query.
    for (const char *location : {"/", "/collection/search", "/?view=cd", "/collection/search?q=x"}) {
        router.go(location);
        EXPECT_EQ(router.location(), "/collection") << location;
    }
    router.go("/collection?view=cd");
    EXPECT_EQ(router.location(), "/collection?view=cd");
    // push has to pass through the same redirect as go, otherwise the search screen could still be
    // reached this way.
    router.push("/collection/search");
    EXPECT_EQ(router.topPage().screen, "CollectionScreen");

    Router mobile(false, "/");
    EXPECT_EQ(mobile.topPage().screen, "DashboardScreen");
    mobile.go("/collection/search");
    EXPECT_EQ(mobile.topPage().screen, "SearchScreen");
}

TEST(RouterTest, BranchSwitchingKeepsOtherStacksAndResetsTheShownOne)
{
    Router router(true, "/collection");
    router.go("/collection/album/e1");
    // Leaving for another branch must not disturb the album page on the stack of branch 1; the
    // switch back relies on it.
    router.go("/shelves/sorting/plan");
    EXPECT_EQ(router.currentBranch(), 2);

    router.goBranch(1);  // another branch: restored where the user left it
    EXPECT_EQ(router.location(), "/collection/album/e1");
    router.goBranch(2);
    EXPECT_EQ(router.location(), "/shelves/sorting/plan");
    router.goBranch(2);  // the branch shown: back to its top page
    EXPECT_EQ(router.location(), "/shelves");
    // The reset took this stack from three pages (shelves, sorting, plan) down to one, while
    // branch 1 still ends at the album.
    EXPECT_EQ(router.branchStack(2).size(), 1);
    EXPECT_EQ(router.branchStack(1).constLast().location, "/collection/album/e1");
}

TEST(RouterTest, GoKeepsPagesThatStayAndDropsPagesAboveTheShell)
{
    Router router(true, "/collection");
    // The key is noted to tell a kept page from a new one that merely shows the same screen.
    const int collectionKey = router.topPage().key;
    // The collection is the parent of the album, so the page already on the stack has to be reused
    // below it.
    router.go("/collection/album/e1");
    EXPECT_EQ(router.branchStack(1).constFirst().key, collectionKey);
    EXPECT_TRUE(router.canPop());

    router.push("/scan");
    EXPECT_TRUE(router.modalOpen());
    // Going to a location inside the shell empties the root stack, so the scan page cannot stay on
    // top of the wishlist.
    router.go("/wishlist");
    EXPECT_TRUE(router.rootStack().isEmpty());
    EXPECT_EQ(router.location(), "/wishlist");
}

TEST(RouterTest, OtherQueryValuesOnTheSamePathKeepThePageWithNewArguments)
{
    Router router(true, "/collection?view=cd");
    const int collectionKey = router.topPage().key;
    EXPECT_EQ(router.topPage().args.value("view").toString(), "cd");

    // The path decides whether a page is kept, the query only sets its arguments. The key stays
    // the same while the view goes from "cd" to null and then to "vinyl".
    router.go("/collection");
    EXPECT_EQ(router.topPage().key, collectionKey);
    EXPECT_TRUE(router.topPage().args.value("view").isNull());

    router.go("/collection?view=vinyl");
    EXPECT_EQ(router.topPage().key, collectionKey);
    EXPECT_EQ(router.topPage().args.value("view").toString(), "vinyl");

    // A detail below keeps the page under it; another path is another page.
    router.go("/collection/album/e1");
    EXPECT_EQ(router.branchStack(1).constFirst().key, collectionKey);
    const int albumKey = router.topPage().key;
    // Both albums use the same route pattern, but their paths differ, so the second one gets a
    // page with a new key.
    router.go("/collection/album/e2");
    EXPECT_NE(router.topPage().key, albumKey);
}

TEST(RouterTest, TasksAboveTheShellReturnWhereTheUserWas)
{
    Router router(true, "/shelves/s1?compartment=c1");
    // push returns the key of the new page, with which hasPage can tell later whether it still
    // exists.
    const int capture = router.push("/scan");
    EXPECT_TRUE(router.modalOpen());
    EXPECT_TRUE(router.hasPage(capture));
    router.push("/scan/result");
    EXPECT_FALSE(router.modalOpen());  // a plain page above the capture page
    EXPECT_EQ(router.rootStack().size(), 2);
    router.pop();
    // The pop left only the capture page, which is now exchanged for the batch page. The root
    // stack goes from 2 pages to 1 and stays at 1.
    router.pushReplacement("/batch");
    EXPECT_EQ(router.rootStack().size(), 1);
    EXPECT_EQ(router.topPage().screen, "BatchScanScreen");
    EXPECT_FALSE(router.hasPage(capture));
    // Removes the last root page, after which the branch shows through again with the query it had
    // before the scan.
    router.pop();
    EXPECT_EQ(router.location(), "/shelves/s1?compartment=c1");
    EXPECT_TRUE(router.canPop());  // the shelf sits above the shelves page
    // This pop takes the shelf page away. The next one finds only the bottom page of the branch
    // and must leave it there.
    router.pop();
    router.pop();  // nothing left to pop in the branch
    EXPECT_EQ(router.location(), "/shelves");
    EXPECT_FALSE(router.canPop());

    router.push("/help");
    EXPECT_FALSE(router.modalOpen());
    EXPECT_EQ(router.path(), "/help");
}

TEST(RouterTest, UnknownLocationShowsTheErrorPageAboveTheShell)
{
    Router router(true, "/wishlist");
    // An unknown location is not ignored: an error page appears and the router reports the
    // location as it was given. The following go leaves that page again.
    router.go("/nowhere");
    EXPECT_TRUE(router.topPage().error);
    EXPECT_EQ(router.location(), "/nowhere");
    router.go("/");
    EXPECT_EQ(router.location(), "/collection");
}

TEST(RouterTest, StartArgumentsChooseTheStartLocation)
{
    // An empty value counts as no argument, and of several arguments the last one wins, so /help
    // followed by /settings starts at /settings.
    EXPECT_EQ(Router::startLocation({}), "/");
    EXPECT_EQ(Router::startLocation({"--route="}), "/");
    EXPECT_EQ(Router::startLocation({"--route=/help", "--route=/settings"}), "/settings");

    Router router(true, Router::startLocation({"--route=/settings"}));
    EXPECT_EQ(router.topPage().screen, "SettingsScreen");
    EXPECT_EQ(router.currentBranch(), 4);
    // Starting in branch 4 does not leave the others empty: branch 1 already holds its own first
    // page.
    EXPECT_EQ(router.branchStack(1).constLast().location, "/collection");
}
