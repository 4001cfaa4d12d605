/*
 * Computes the default window frame and filters the start arguments, both as plain functions
 * without state.
 */
#include "host/window_frame.h"

#include <algorithm>

namespace quorvale::host {

QRectF computeWindowFrame(const QRectF &available)
{
    // An available area of 1920 x 1040 at the origin gives 1360 x 880 with its corner at 280, 80.
    const qreal width = std::min(available.width() - 80.0, 1360.0);
    const qreal height = std::min(available.height() - 80.0, 880.0);
    const QPointF centre = available.center();
    return {centre.x() - width / 2.0, centre.y() - height / 2.0, width, height};
}

QStringList routeArguments(const QStringList &processArguments)
{
    QStringList routes;
    for (qsizetype i = 1; i < processArguments.size(); ++i) {
        if (processArguments.at(i).startsWith(QLatin1String("--route=")))
            routes.append(processArguments.at(i));
    }
    return routes;
}

} // namespace quorvale::host
