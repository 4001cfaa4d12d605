#pragma once

#include <QRectF>
#include <QSize>
#include <QStringList>

namespace quorvale::host {

inline constexpr QSize kMinimumWindowSize{820, 600};
inline constexpr const char *kWindowTitle = "Quorvale";

// The default window frame: 80 points less than the available area in each direction, capped at
// 1360 x 880, centred on it.
QRectF computeWindowFrame(const QRectF &available);

// The start arguments handed to the library: never the first (the program), then only those that
// begin with "--route=", whole and in order.
QStringList routeArguments(const QStringList &processArguments);

} // namespace quorvale::host
