#pragma once

#include "data/repositories/shelf_stats.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace quorvale {

// A shelf to scale: its compartments cut into rows, each drawn at its inner size in millimetres
// between boards of 18 mm. Compartments without a measurement take the upper median of the others.
struct ShelfGeometry {
    static constexpr double board = 18;

    QList<QStringList> rows; // compartment ids, shelf order
    QHash<QString, double> widths;
    QHash<QString, double> heights;
    QList<double> rowHeights;
    double totalWidth = 0;
    double totalHeight = 0;

    // None without compartments or when no compartment has an inner width.
    static std::optional<ShelfGeometry> of(const ShelfWithStats &shelf);
};

// Compartments side by side in one row of the drawing: the shelf's stored count (clamped to the
// compartments), else up to 4 in one row, 5 to 9 in rows of 3, more in rows of 4.
int shelfColumns(const ShelfWithStats &shelf);

// How tall a drawing of the shelf should be at a width; never more than the fallback, which is
// also the answer without a geometry or a finite width.
double shelfDiagramHeightFor(const ShelfWithStats &shelf, double width, double fallback);

// Where a drawing of the shelf puts its frame and compartments within the space it is given: to
// scale (frame at the alignment, compartments on their rows' floors), as an even grid filling the
// space, or an empty frame without compartments.
struct ShelfDiagramLayout {
    enum class Mode { empty, measured, grid };
    struct Cell {
        QString compartmentId;
        QRectF rect;
    };

    Mode mode = Mode::empty;
    QRectF frame;
    double frameRadius = 6;
    QList<Cell> cells; // shelf order

    static ShelfDiagramLayout of(const ShelfWithStats &shelf, QSizeF space, Qt::Alignment alignment);
};

// Width over height of the shelf's drawing: to scale, else the even grid, else 1.6.
double shelfAspectRatio(const ShelfWithStats &shelf);

// One record's spine in a compartment cell (logical pixels, origin top left).
struct LaidOutSpine {
    QColor color;
    QString copyId;
    QRectF rect;

    bool operator==(const LaidOutSpine &) const = default;
};

// The copies standing in a cell of the given size, scaled to their real size and wrapped into rows
// from the floor up; those that do not fit are left out. Spines without a cover colour take shades
// of the shelf colour that stay the same for the compartment on every repaint.
QList<LaidOutSpine> layoutSpines(const CompartmentStats &compartment, QSizeF cell, QColor shelfColor);

// The fill of a compartment as its drawing and menus show it: without a capacity the number of
// copies, else the occupied places rounded up and the capacity.
struct CompartmentUsage {
    int count = 0;
    int used = 0;
    std::optional<int> capacity;

    static CompartmentUsage of(const CompartmentStats &compartment);
    // "15", or "38/60" with `separator` "/" (the drawing) or " / " (menus and panels).
    QString text(const QString &separator) const;
    // Share of the capacity taken (unrounded places); none without a positive capacity.
    std::optional<double> ratio(double places) const;
};

} // namespace quorvale
