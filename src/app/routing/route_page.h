#pragma once

#include "app/routing/route_table.h"

#include <QString>
#include <QVariantMap>

namespace quorvale {

// One page of a navigator's stack: the route that matched, the location that opened it and the
// arguments its screen is given. The key identifies the page for as long as it stays on its stack.
struct RoutePage {
    int key = 0;
    QString location;
    QString pattern;
    QString screen;
    QVariantMap args;
    RoutePlacement placement = RoutePlacement::Branch;
    int branch = -1;
    bool modal = false;
    bool error = false;  // no route matched: the router's own error page

    QVariantMap toVariant() const;
};

} // namespace quorvale
