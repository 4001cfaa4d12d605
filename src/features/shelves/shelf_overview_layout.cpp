/*
 * Spreads cards over rows by trying each workable row count and keeping the one whose drawings
 * cover the largest visible area. compute() bounds the counts, and tryRows() splits the cards,
 * shares out the height and scores the result. Aspects are width over height and must be positive,
 * as they are divided by; chrome is what a card adds around its drawing.
 */
#include "features/shelves/shelf_overview_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace quorvale {

namespace {

struct Candidate {
    QList<int> sizes;
    QList<double> extents;
    double score = 0;
};

Candidate tryRows(const QList<double> &aspects, QSizeF chrome, double availableHeight, double availableWidth,
                  int rowCount)
{
    const int n = int(aspects.size());
    Candidate candidate;
    QList<double> natural;
    QList<double> drawingWidths;
    int first = 0;
    for (int row = 0; row < rowCount; ++row) {
        // Earlier rows take the remainder: 7 cards in 3 rows become 3, 2 and 2. rowCount must not
        // exceed n, or a row would get no cards and the next line would divide by zero.
        const int k = n / rowCount + (row < n % rowCount ? 1 : 0);
        const double cardWidth = (availableWidth - (k - 1) * ShelfOverviewLayout::gap) / k;
        const double drawingWidth = std::max(cardWidth - chrome.width(), 1.0);
        double tallest = 0;
        for (int i = first; i < first + k; ++i)
            tallest = std::max(tallest, drawingWidth / aspects.at(i) + chrome.height());
        candidate.sizes.append(k);
        natural.append(tallest);
        drawingWidths.append(drawingWidth);
        first += k;
    }

    // Short rows are served first, so what they leave goes to the taller ones.
    QList<int> order(rowCount);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return natural.at(a) < natural.at(b); });
    candidate.extents = QList<double>(rowCount, 0);
    double spaceLeft = availableHeight - (rowCount - 1) * ShelfOverviewLayout::gap;
    int rowsLeft = rowCount;
    for (const int row : order) {
        // With 500 to share and natural heights of 100, 300 and 300, the first row takes 100 and
        // the others 200 each, provided minRowHeight is no more than 200. That minimum can push
        // the total past the available height.
        const double share = std::max(spaceLeft / rowsLeft, ShelfOverviewLayout::minRowHeight);
        const double extent = std::min(natural.at(row), share);
        candidate.extents[row] = extent;
        spaceLeft -= extent;
        --rowsLeft;
    }

    first = 0;
    double total = (rowCount - 1) * ShelfOverviewLayout::gap;
    for (int row = 0; row < rowCount; ++row) {
        const double room = std::max(candidate.extents.at(row) - chrome.height(), 0.0);
        for (int i = first; i < first + candidate.sizes.at(row); ++i) {
            const double drawingHeight = std::min(room, drawingWidths.at(row) / aspects.at(i));
            // Height times height times aspect is the drawing's area.
            candidate.score += drawingHeight * drawingHeight * aspects.at(i);
        }
        first += candidate.sizes.at(row);
        total += candidate.extents.at(row);
    }
    // What lies below the fold counts only in the share that is visible.
    if (total > availableHeight && total > 0)
        candidate.score *= availableHeight / total;
    return candidate;
}

} // namespace

ShelfOverviewLayout ShelfOverviewLayout::compute(const QList<double> &aspects, QSizeF chrome, double availableHeight,
                                                 double availableWidth)
{
    const int n = int(aspects.size());
    if (n == 0 || !std::isfinite(availableWidth) || !(availableWidth > 0))
        return {};
    // A row has one gap fewer than cards, so a gap is added to the width before dividing.
    const int maxColumns = std::max(1, int(std::floor((availableWidth + gap) / (minCardWidth + gap))));
    if (std::isnan(availableHeight) || std::isinf(availableHeight))
        availableHeight = std::numeric_limits<double>::infinity();
    else
        availableHeight = std::max(availableHeight, 0.0);

    std::optional<Candidate> best;
    for (int rows = (n + maxColumns - 1) / maxColumns; rows <= n; ++rows) {
        Candidate candidate = tryRows(aspects, chrome, availableHeight, availableWidth, rows);
        // Row counts rise, so a near tie keeps the layout with fewer rows.
        if (!best || candidate.score > 1.0001 * best->score)
            best = std::move(candidate);
    }
    return {best->sizes, best->extents};
}

QSizeF shelfCardChrome(double textScale, bool withMeters)
{
    // At text scale 1 the height is 102 with meters and 90 without.
    return {28, (withMeters ? 62 : 50) + textScale * 40};
}

} // namespace quorvale
