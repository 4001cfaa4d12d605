#pragma once

#include "app/routing/route_page.h"

#include <QList>
#include <QVariant>

namespace quorvale {

// Turns a location ("/shelves/7?compartment=2") into the pages its route and the routes above it
// show, outermost first. Path parameters and the route's query keys become the screen's arguments.
class RouteResolver {
public:
    // Empty when no route matches. The extra object reaches the screen as "extra" only when the
    // route accepts an extra of that type.
    static QList<RoutePage> resolve(const QString &location, const QVariant &extra = {});

    // The path of a location without its query ("/" for an empty path).
    static QString pathOf(const QString &location);

    // Builds a location from a path and query values, leaving out values that are empty.
    static QString build(const QString &path, const QList<std::pair<QString, QString>> &query);

private:
    static bool acceptsExtra(const RouteDef &route, const QVariant &extra);
};

} // namespace quorvale
