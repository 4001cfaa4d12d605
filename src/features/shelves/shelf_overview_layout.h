#pragma once

#include <QList>
#include <QSizeF>

namespace quorvale {

// How the shelves overview arranges its cards: the number of cards in each row, top to bottom,
// and each row's height, chosen so that the drawings get the largest visible area.
struct ShelfOverviewLayout {
    static constexpr double gap = 16;
    static constexpr double minCardWidth = 240;
    static constexpr double minRowHeight = 280;

    QList<int> rowSizes;
    QList<double> rowExtents;

    bool operator==(const ShelfOverviewLayout &) const = default;

    // `aspects` are the shelves' drawing ratios (width over height) in shelf order; `chrome` is the
    // part of a card that is not the drawing. An infinite height means no limit.
    static ShelfOverviewLayout compute(const QList<double> &aspects, QSizeF chrome, double availableHeight,
                                       double availableWidth);
};

// The size of a shelf card without its drawing: the insets, header and footer (their text grows
// with the text scale) and the meter bar when any card shows one.
QSizeF shelfCardChrome(double textScale, bool withMeters);

} // namespace quorvale
