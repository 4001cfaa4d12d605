#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace quorvale {

// Where the tour card goes next to the hole: to the right of a narrow hole when there is room,
// else centred below it, else above it; always at least 16 pixels inside the window.
struct TourCardLayout {
    static QSizeF maxCardSize(QSizeF window);
    static QPointF position(QSizeF window, QSizeF card, QRectF hole);
};

} // namespace quorvale
