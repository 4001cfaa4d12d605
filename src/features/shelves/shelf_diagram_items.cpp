/*
 * Draws a shelf in two layers: a frame painted in the shelf's colour, and the spines of a single
 * compartment painted for a cell laid over it. A change of shelf, alignment or size runs
 * relayout(), which computes the layout, publishes the cells' places and asks for a repaint;
 * paint() then only reads the stored layout. The spines keep no layout and work it out at each
 * paint. The remaining functions give QML the drawing's measures and labels without any state.
 */
#include "features/shelves/shelf_diagram_items.h"

#include "app/components/painted_property.h"
#include "domain/compartment_names.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvale {

namespace {

QColor argbColor(qint64 argb)
{
    // The cast keeps the low 32 bits, so 0xFF336699, too large for a signed 32-bit int, still
    // gives an opaque colour with red 0x33.
    return QColor::fromRgba(QRgb(quint32(argb)));
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Models of other screens hand QML the bare shelf; the drawing takes it as its typed value.
void registerShelfValueConverters()
{
    QMetaType::registerConverter<ShelfWithStats, ShelfValue>([](const ShelfWithStats &shelf) { return ShelfValue{shelf}; });
    QMetaType::registerConverter<CompartmentStats, CompartmentValue>(
        [](const CompartmentStats &stats) { return CompartmentValue{stats}; });
}
// Registers the converters while the program or library is loaded, so they are in place before QML
// assigns a shelf.
Q_CONSTRUCTOR_FUNCTION(registerShelfValueConverters)

} // namespace

ShelfDiagramFrame::ShelfDiagramFrame(QQuickItem *parent)
    : QQuickPaintedItem(parent), _cells(new GadgetList<ShelfDiagramCell>("compartmentId", this))
{
    setAntialiasing(true);
}

void ShelfDiagramFrame::setShelf(const ShelfValue &shelf)
{
    if (shelf.value == _shelf)
        return;
    _shelf = shelf.value;
    emit shelfChanged();
    relayout();
}

void ShelfDiagramFrame::setAlignment(int alignment)
{
    if (Qt::Alignment(alignment) == _alignment)
        return;
    _alignment = Qt::Alignment(alignment);
    emit alignmentChanged();
    relayout();
}

QString ShelfDiagramFrame::mode() const
{
    switch (_layout.mode) {
    case ShelfDiagramLayout::Mode::measured:
        return QStringLiteral("measured");
    case ShelfDiagramLayout::Mode::grid:
        return QStringLiteral("grid");
    default:
        return QStringLiteral("empty");
    }
}

QColor ShelfDiagramFrame::shelfColor() const
{
    return argbColor(_shelf.shelf.color);
}

void ShelfDiagramFrame::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The layout depends on the item's size and not on its position, so a mere move needs no new
    // one.
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void ShelfDiagramFrame::relayout()
{
    _layout = ShelfDiagramLayout::of(_shelf, size(), _alignment);
    // The pointers lead into _shelf, which stays unchanged during this call. Each cell must name
    // one of its compartments, because the lookup below is dereferenced without a check.
    QHash<QString, const CompartmentStats *> stats;
    for (const CompartmentStats &compartment : std::as_const(_shelf.compartments))
        stats.insert(compartment.compartment.id, &compartment);
    QList<ShelfDiagramCell> cells;
    for (const ShelfDiagramLayout::Cell &cell : std::as_const(_layout.cells)) {
        cells.append({cell.compartmentId, cell.rect.x(), cell.rect.y(), cell.rect.width(), cell.rect.height(),
                      CompartmentValue{*stats.value(cell.compartmentId)}});
    }
    // The cells are replaced before layoutChanged goes out, so a listener that reads mode or frame
    // finds cells of the same layout.
    _cells->setRows(cells);
    emit layoutChanged();
    update();
}

void ShelfDiagramFrame::paint(QPainter *painter)
{
    const QColor color = shelfColor();
    painter->setRenderHint(QPainter::Antialiasing);
    if (_layout.mode == ShelfDiagramLayout::Mode::empty) {
        QPen pen(withAlpha(color, 0.5), 3);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A stroke 3 wide reaches 1.5 to either side of its path, so the inset keeps it inside the
        // frame: at a width of 100 the path runs from 1.5 to 98.5 and the stroke covers 0 to 100.
        painter->drawRoundedRect(_layout.frame.adjusted(1.5, 1.5, -1.5, -1.5), _layout.frameRadius, _layout.frameRadius);
        return;
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(withAlpha(color, 0.85));
    painter->drawRoundedRect(_layout.frame, _layout.frameRadius, _layout.frameRadius);
}

CompartmentSpines::CompartmentSpines(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

void CompartmentSpines::setStats(const CompartmentValue &stats)
{
    setPaintedProperty(this, _stats, stats.value, &CompartmentSpines::statsChanged);
}

void CompartmentSpines::setShelfColor(const QColor &color)
{
    setPaintedProperty(this, _shelfColor, color, &CompartmentSpines::shelfColorChanged);
}

void CompartmentSpines::paint(QPainter *painter)
{
    const QColor separator(0, 0, 0, 64);
    for (const LaidOutSpine &spine : layoutSpines(_stats, size(), _shelfColor)) {
        painter->fillRect(spine.rect, spine.color);
        // The separator takes the right 0.5 of a spine. At 2.5 wide a spine keeps 2 of clear
        // colour; a narrower one, say 2.4, is left without a separator.
        if (spine.rect.width() >= 2.5)
            painter->fillRect(QRectF(spine.rect.right() - 0.5, spine.rect.top(), 0.5, spine.rect.height()), separator);
    }
}

double ShelfDrawing::heightFor(const ShelfValue &shelf, double width, double fallback)
{
    return shelfDiagramHeightFor(shelf.value, width, fallback);
}

int ShelfDrawing::columns(const ShelfValue &shelf)
{
    return shelfColumns(shelf.value);
}

QString ShelfDrawing::cellName(const CompartmentValue &stats)
{
    // The delete title of the shelf's screen uses the same display name, so both call the
    // compartment alike.
    return compartmentDisplayName(stats.value.compartment.name);
}

QString ShelfDrawing::cellFill(const CompartmentValue &stats)
{
    return CompartmentUsage::of(stats.value).text(QStringLiteral("/"));
}

} // namespace quorvale
