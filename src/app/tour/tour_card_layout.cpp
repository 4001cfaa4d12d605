/*
 * Pure geometry without state: a size limit for the card, and a position found by testing the
 * right side, then below, with above as the untested fallback.
 */
#include "app/tour/tour_card_layout.h"

#include <algorithm>

namespace quorvale {
namespace {

constexpr double kMargin = 16;
constexpr double kGap = 12;

double clampInside(double value, double extent, double windowExtent)
{
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp
    // requires: extent 300 in a window of 310 gives -6, raised to 16.
    return std::clamp(value, kMargin, std::max(kMargin, windowExtent - extent - kMargin));
}

} // namespace

QSizeF TourCardLayout::maxCardSize(QSizeF window)
{
    return {std::min(360.0, window.width() - 2 * kMargin), window.height() - 2 * kMargin};
}

QPointF TourCardLayout::position(QSizeF window, QSizeF card, QRectF hole)
{
    // Window 900 wide, hole from 100 to 300, card 360: 588 are left against 376 needed, and 200 is
    // under 300, so x is 312.
    if (window.width() - hole.right() - kGap >= card.width() + kMargin && hole.width() < window.width() / 3)
        return {hole.right() + kGap, clampInside(hole.center().y() - card.height() / 2, card.height(), window.height())};
    const double x = clampInside(hole.center().x() - card.width() / 2, card.width(), window.width());
    if (hole.bottom() + kGap + card.height() <= window.height() - kMargin)
        return {x, hole.bottom() + kGap};
    return {x, clampInside(hole.top() - kGap - card.height(), card.height(), window.height())};
}

} // namespace quorvale
