/*
 * Turns a shelf's measurements into rectangles to draw: compartments within the shelf, and spines
 * within one compartment. ShelfGeometry::of() works in millimetres and gives nothing when no inner
 * width is known; the layout, height and aspect functions scale its result or fall back to a
 * simpler answer. shelfColumns() sets the row breaks for both the scaled drawing and the even
 * grid. layoutSpines() stands apart and scales from the inner size of its own compartment.
 */
#include "features/shelves/shelf_drawing.h"

#include <algorithm>
#include <cmath>

namespace quorvale {

namespace {

// Upper median: with an even count the higher of the two middle values.
std::optional<double> upperMedian(QList<double> values)
{
    if (values.isEmpty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    // Of 300, 330, 360 and 400 this takes index 2, which is 360.
    return values.at(values.size() / 2);
}

// Zero and negative measurements count as missing, so sizes taken from here can be divided by.
std::optional<double> positive(const std::optional<qint64> &millimetres)
{
    if (!millimetres || *millimetres <= 0)
        return std::nullopt;
    return double(*millimetres);
}

// FNV-1a over the id's UTF-8 bytes: the same id seeds the same shades in every run.
quint32 seedOf(const QString &id)
{
    quint32 hash = 2166136261u;
    for (const char byte : id.toUtf8()) {
        // The cast matters where char is signed: a byte above 127 would otherwise extend its sign
        // into the upper bits.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    // Zero is replaced because xorshift never leaves a zero state.
    return hash ? hash : 1u;
}

// xorshift32: small, deterministic and the same on every platform.
class ShadeSequence {
public:
    explicit ShadeSequence(quint32 seed) : _state(seed) {}

    // Uniform in [0, 1).
    double next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return double(_state) / 4294967296.0;
    }

private:
    quint32 _state;
};

// The medium reported by media() decides; without one the larger count does, and a tie, such as 5
// and 5, goes to the LP size.
const ItemSize &referenceItem(const CompartmentStats &compartment)
{
    if (const std::optional<CompartmentMedia> media = compartment.media()) {
        switch (*media) {
        case CompartmentMedia::ep:
            return kEpSize;
        case CompartmentMedia::cd:
            return kCdSize;
        default:
            return kLpSize;
        }
    }
    return compartment.cd > compartment.vinyl ? kCdSize : kLpSize;
}

} // namespace

std::optional<ShelfGeometry> ShelfGeometry::of(const ShelfWithStats &shelf)
{
    QList<double> knownWidths;
    QList<double> knownHeights;
    for (const CompartmentStats &stats : shelf.compartments) {
        if (const auto width = positive(stats.compartment.widthMm))
            knownWidths.append(*width);
        if (const auto height = positive(stats.compartment.heightMm))
            knownHeights.append(*height);
    }
    // One width is enough to go on: with 330 and 380 known, a compartment without a width gets
    // 380. Past the check below at least one compartment exists, so both totals end up positive
    // and can be divided by.
    const std::optional<double> defaultWidth = upperMedian(knownWidths);
    if (!defaultWidth)
        return std::nullopt;
    // Without a known height, compartments are drawn as tall as the default width.
    const double defaultHeight = upperMedian(knownHeights).value_or(*defaultWidth);

    ShelfGeometry geometry;
    const int columns = shelfColumns(shelf);
    for (qsizetype i = 0; i < shelf.compartments.size(); ++i) {
        const CompartmentRow &row = shelf.compartments.at(i).compartment;
        geometry.widths.insert(row.id, positive(row.widthMm).value_or(*defaultWidth));
        geometry.heights.insert(row.id, positive(row.heightMm).value_or(defaultHeight));
        if (i % columns == 0)
            geometry.rows.append(QStringList());
        geometry.rows.last().append(row.id);
    }
    geometry.totalHeight = board;
    for (const QStringList &row : std::as_const(geometry.rows)) {
        // One board at the left and one after each compartment: two widths of 330 make 18 + 348 +
        // 348 = 714. Heights add up likewise, so a single row of 330 makes 366.
        double rowWidth = board;
        double rowHeight = 0;
        for (const QString &id : row) {
            rowWidth += geometry.widths.value(id) + board;
            rowHeight = std::max(rowHeight, geometry.heights.value(id));
        }
        geometry.rowHeights.append(rowHeight);
        geometry.totalWidth = std::max(geometry.totalWidth, rowWidth);
        geometry.totalHeight += rowHeight + board;
    }
    return geometry;
}

// The result is at least 1 even for an empty shelf, because callers divide by it. A stored 12 on a
// shelf of 5 becomes 5; without a stored count, 10 compartments give 4 columns.
int shelfColumns(const ShelfWithStats &shelf)
{
    const int n = int(shelf.compartments.size());
    if (const std::optional<qint64> stored = shelf.shelf.columns; stored && *stored > 0)
        return int(std::clamp<qint64>(*stored, 1, std::max(n, 1)));
    if (n <= 4)
        return std::max(n, 1);
    return n <= 9 ? 3 : 4;
}

double shelfDiagramHeightFor(const ShelfWithStats &shelf, double width, double fallback)
{
    const std::optional<ShelfGeometry> geometry = ShelfGeometry::of(shelf);
    if (!geometry || !std::isfinite(width))
        return fallback;
    // A geometry of 714 by 366 at width 400 asks for about 205, unless the fallback is lower.
    return std::min(fallback, width * geometry->totalHeight / geometry->totalWidth);
}

ShelfDiagramLayout ShelfDiagramLayout::of(const ShelfWithStats &shelf, QSizeF space, Qt::Alignment alignment)
{
    ShelfDiagramLayout layout;
    const double width = std::max(space.width(), 0.0);
    const double height = std::max(space.height(), 0.0);
    if (shelf.compartments.isEmpty()) {
        layout.frame = QRectF(0, 0, width, height);
        return layout;
    }
    if (const std::optional<ShelfGeometry> geometry = ShelfGeometry::of(shelf)) {
        layout.mode = Mode::measured;
        layout.frameRadius = 4;
        // The tighter side sets the scale, keeping the proportions: 714 by 366 in a space of 357
        // by 100 gives 100 / 366, not 357 / 714. An infinite height sets no limit.
        double scale = width / geometry->totalWidth;
        if (std::isfinite(height))
            scale = std::min(scale, height / geometry->totalHeight);
        const QSizeF frame(geometry->totalWidth * scale, geometry->totalHeight * scale);
        double left = (width - frame.width()) / 2;
        if (alignment & Qt::AlignLeft)
            left = 0;
        else if (alignment & Qt::AlignRight)
            left = width - frame.width();
        // An unbounded height has no middle or bottom to align to, so the frame stays at 0.
        double top = std::isfinite(height) ? (height - frame.height()) / 2 : 0;
        if (alignment & Qt::AlignTop)
            top = 0;
        else if ((alignment & Qt::AlignBottom) && std::isfinite(height))
            top = height - frame.height();
        layout.frame = QRectF(QPointF(left, top), frame);
        const double board = ShelfGeometry::board * scale;
        double rowTop = top + board;
        for (qsizetype r = 0; r < geometry->rows.size(); ++r) {
            const double rowHeight = geometry->rowHeights.at(r) * scale;
            double x = left + board;
            for (const QString &id : geometry->rows.at(r)) {
                const double w = geometry->widths.value(id) * scale;
                const double h = geometry->heights.value(id) * scale;
                // Subtracting h from the row's lower edge stands a shorter compartment on the
                // floor instead of hanging it from the top.
                layout.cells.append({id, QRectF(x, rowTop + rowHeight - h, w, h)});
                x += w + board;
            }
            rowTop += rowHeight + board;
        }
        return layout;
    }
    layout.mode = Mode::grid;
    layout.frame = QRectF(0, 0, width, height);
    const int columns = shelfColumns(shelf);
    // Rounds up: 5 compartments in 3 columns take 2 rows.
    const int rows = int((shelf.compartments.size() + columns - 1) / columns);
    const double inset = 4;
    const double cellWidth = (width - 2 * inset) / columns;
    const double cellHeight = (height - 2 * inset) / rows;
    for (qsizetype i = 0; i < shelf.compartments.size(); ++i) {
        const QRectF place(inset + (i % columns) * cellWidth, inset + (i / columns) * cellHeight, cellWidth, cellHeight);
        // Taking 2 off each side leaves 4 between neighbours and 6 to the frame.
        layout.cells.append({shelf.compartments.at(i).compartment.id, place.adjusted(2, 2, -2, -2)});
    }
    return layout;
}

double shelfAspectRatio(const ShelfWithStats &shelf)
{
    if (const std::optional<ShelfGeometry> geometry = ShelfGeometry::of(shelf))
        return geometry->totalWidth / geometry->totalHeight;
    if (shelf.compartments.isEmpty())
        return 1.6;
    const int columns = shelfColumns(shelf);
    const int rows = int((shelf.compartments.size() + columns - 1) / columns);
    return double(columns) / rows;
}

QList<LaidOutSpine> layoutSpines(const CompartmentStats &compartment, QSizeF cell, QColor shelfColor)
{
    const double cellWidth = cell.width();
    const double cellHeight = cell.height();
    // The negated comparisons also turn away NaN.
    if (compartment.spines.isEmpty() || !(cellWidth > 0) || !(cellHeight > 0))
        return {};
    const CompartmentRow &row = compartment.compartment;
    const ItemSize &reference = referenceItem(compartment);
    // A measured width comes first, then the width the full capacity would take up with the
    // reference item; 240 serves when neither is known.
    double innerWidth = 240;
    if (const auto width = positive(row.widthMm))
        innerWidth = *width;
    else if (row.capacity && *row.capacity >= 1)
        innerWidth = double(*row.capacity) * reference.thickness;
    const double innerHeight = positive(row.heightMm).value_or(std::max(reference.height + 15, 330.0));

    const QColor shelfHsl = shelfColor.toHsl();
    ShadeSequence shades(seedOf(row.id));
    QList<LaidOutSpine> laidOut;
    double x = 0;
    // y is the floor of the current row and moves up as rows fill.
    double y = cellHeight;
    double rowTallest = 0;
    for (const Spine &spine : compartment.spines) {
        const ItemSize size = spine.size();
        const double height = std::min(cellHeight * size.height / innerHeight, cellHeight);
        const double width = cellWidth * size.thickness / innerWidth;
        // The 0.01 absorbs rounding, so spines that exactly fill a row stay on it. A spine wider
        // than the cell is placed when x is 0, since wrapping would gain it nothing.
        if (x + width > cellWidth + 0.01 && x > 0) {
            y -= rowTallest;
            // The first spine too tall for the space left ends the layout, and later shorter ones
            // are dropped too: in a cell of 100 with a row of 60 below, y is 40 and a spine of 50
            // does not fit.
            if (y - height < -0.01)
                break;
            x = 0;
            rowTallest = 0;
        }
        // Drawn for every spine, so a spine's shade does not depend on the spines before it
        // having a cover colour.
        const double lightness = 0.25 + 0.45 * shades.next();
        // QColor reports a hue of -1 for greys, which is raised to 0; without saturation the hue
        // has no effect.
        const QColor color = spine.color ? QColor::fromRgba(QRgb(quint32(*spine.color)))
                                         : QColor::fromHslF(std::max(0.0f, shelfHsl.hslHueF()), shelfHsl.hslSaturationF(),
                                                            lightness, shelfHsl.alphaF());
        laidOut.append({color, spine.copyId, QRectF(x, y - height, width, height)});
        x += width;
        rowTallest = std::max(rowTallest, height);
    }
    return laidOut;
}

CompartmentUsage CompartmentUsage::of(const CompartmentStats &compartment)
{
    CompartmentUsage fill;
    fill.count = compartment.vinyl + compartment.cd;
    fill.used = compartment.used();
    if (compartment.compartment.capacity)
        fill.capacity = int(*compartment.compartment.capacity);
    return fill;
}

QString CompartmentUsage::text(const QString &separator) const
{
    // Only a missing capacity hides the second number; a stored 0 is still shown, as in "3/0",
    // though ratio() gives none for it.
    if (!capacity)
        return QString::number(count);
    return QString::number(used) + separator + QString::number(*capacity);
}

std::optional<double> CompartmentUsage::ratio(double places) const
{
    if (!capacity || *capacity <= 0)
        return std::nullopt;
    // The share is not capped: 45 places in a capacity of 30 give 1.5.
    return places / *capacity;
}

} // namespace quorvale
