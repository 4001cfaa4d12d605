/*
 * Declares the screens that locations can open and hands the table out as one shared constant
 * list. Two helpers fill in what branch and root routes have in common, so a row states only what
 * differs. The resolver walks the rows in order and climbs by parent pattern, so both the order
 * and the exact parent strings affect navigation.
 */
#include "app/routing/route_table.h"

namespace quorvale {
namespace {

// Branch routes are plain pages and accept no extra object; the empty last field makes the
// resolver leave out the "extra" argument.
RouteDef branchRoute(QString pattern, QString parent, QString screen, int branch,
                     QStringList queryKeys = {}, QVariantMap fixedArgs = {})
{
    return RouteDef{std::move(pattern), std::move(parent), std::move(screen), RoutePlacement::Branch,
                    branch, RoutePresentation::Page, std::move(queryKeys), std::move(fixedArgs), {}};
}

// Root routes belong to no branch, hence the -1. They must state their presentation, because both
// modal and plain pages occur among them.
RouteDef rootRoute(QString pattern, QString parent, QString screen, RoutePresentation presentation,
                   QStringList queryKeys = {}, QVariantMap fixedArgs = {}, QString extraType = {})
{
    return RouteDef{std::move(pattern), std::move(parent), std::move(screen), RoutePlacement::Root, -1,
                    presentation, std::move(queryKeys), std::move(fixedArgs), std::move(extraType)};
}

QList<RouteDef> buildTable()
{
    using P = RoutePresentation;
    // Fixed arguments let one screen serve several routes: ReleaseFormScreen tells editing from
    // adding by its mode, and CaptureScreen tells "/scan" from "/store" by storeMode.
    const QVariantMap edit{{QStringLiteral("mode"), QStringLiteral("edit")}};
    const QVariantMap add{{QStringLiteral("mode"), QStringLiteral("add")}};
    const QVariantMap capture{{QStringLiteral("storeMode"), false}};
    const QVariantMap store{{QStringLiteral("storeMode"), true}};
    // A parent must repeat another row's pattern exactly, as "/collection/album/:id/edit" does
    // with "/collection/album/:id"; otherwise the page chain stops there. Parents must also lead
    // to a row with an empty parent, since a cycle would keep the resolver climbing forever. Only
    // patterns with equally many segments compete for a location.
    return {
        branchRoute("/", "", "DashboardScreen", 0),
        branchRoute("/collection", "", "CollectionScreen", 1, {"view"}),
        branchRoute("/collection/search", "/collection", "SearchScreen", 1),
        branchRoute("/collection/album/:id", "/collection", "AlbumDetailScreen", 1),
        branchRoute("/collection/album/:id/edit", "/collection/album/:id", "ReleaseFormScreen", 1, {}, edit),
        branchRoute("/shelves", "", "ShelvesScreen", 2),
        branchRoute("/shelves/sorting", "/shelves", "SortingScreen", 2),
        branchRoute("/shelves/sorting/artists", "/shelves/sorting", "ArtistGenresScreen", 2),
        branchRoute("/shelves/sorting/plan", "/shelves/sorting", "ShelvingPlanScreen", 2),
        branchRoute("/shelves/:shelfId", "/shelves", "ShelfDetailScreen", 2, {"compartment", "copy"}),
        branchRoute("/wishlist", "", "WishlistScreen", 3),
        branchRoute("/settings", "", "SettingsScreen", 4),
        branchRoute("/settings/sync", "/settings", "SyncScreen", 4),
        branchRoute("/settings/musicbrainz", "/settings", "MusicBrainzAccountScreen", 4),
        branchRoute("/settings/contribute", "/settings", "ContributeScreen", 4),
        rootRoute("/scan", "", "CaptureScreen", P::Modal, {}, capture),
        rootRoute("/scan/result", "/scan", "ScanResultScreen", P::Page),
        rootRoute("/scan/adopt", "/scan", "AdoptScreen", P::Page),
        rootRoute("/batch", "", "BatchScanScreen", P::Modal),
        rootRoute("/store", "", "CaptureScreen", P::Modal, {}, store),
        rootRoute("/store/result", "/store", "ScanResultScreen", P::Page),
        rootRoute("/store/adopt", "/store", "AdoptScreen", P::Page),
        rootRoute("/welcome", "", "IntroScreen", P::Modal),
        rootRoute("/help", "", "HelpScreen", P::Page, {"topic", "anchor"}),
        rootRoute("/add", "", "ReleaseFormScreen", P::Modal, {}, add, "ReleaseFormArgs"),
    };
}

} // namespace

const QList<RouteDef> &routeTable()
{
    // Built on the first call and never changed afterwards, so pointers and references to its rows
    // stay valid for callers such as the resolver.
    static const QList<RouteDef> table = buildTable();
    return table;
}

const RouteDef &branchTopRoute(int branch)
{
    // The empty parent is the deciding test, because several rows share a branch: for branch 2 it
    // picks "/shelves" and passes over "/shelves/sorting".
    for (const RouteDef &route : routeTable()) {
        if (route.placement == RoutePlacement::Branch && route.branch == branch && route.parent.isEmpty())
            return route;
    }
    // The branch must be from 0 to 4. Any other number, including the -1 of root routes, reaches
    // this point, where behaviour is undefined. A new branch therefore needs a top row in the
    // table.
    Q_UNREACHABLE();
}

} // namespace quorvale
