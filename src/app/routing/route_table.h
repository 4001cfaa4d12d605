#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace quorvale {

// Where a route's page lives: in one of the five shell branches, or on the root navigator above
// the shell (covering sidebar and bottom bar).
enum class RoutePlacement { Branch, Root };

// How a page is presented: a plain page, or a full-window dialog that the keyboard layer treats as
// modal.
enum class RoutePresentation { Page, Modal };

// One row of the route table. The pattern is the full location ("/shelves/:shelfId"); the parent is
// the pattern of the route it is declared under, empty for a top route.
struct RouteDef {
    QString pattern;
    QString parent;
    QString screen;
    RoutePlacement placement = RoutePlacement::Branch;
    int branch = -1;
    RoutePresentation presentation = RoutePresentation::Page;
    QStringList queryKeys;   // query values handed to the screen (none when absent)
    QVariantMap fixedArgs;   // arguments every opening of the route gives its screen
    QString extraType;       // the type of extra object the route accepts, empty for none
};

// The branches of the shell, in their order.
inline constexpr int kBranchCount = 5;

// The whole route table, in declaration order: under one parent, literal children come before a
// parameter child, so matching in this order prefers "/shelves/sorting" over "/shelves/:shelfId".
const QList<RouteDef> &routeTable();

// The top route of a branch ("/", "/collection", "/shelves", "/wishlist", "/settings").
const RouteDef &branchTopRoute(int branch);

} // namespace quorvale
