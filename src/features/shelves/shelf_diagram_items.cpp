#include "features/shelves/shelf_diagram_items.h"

#include "app/components/painted_property.h"
#include "domain/compartment_names.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvale {

namespace {

QColor argbColor(qint64 argb)
{
    return QColor::fromRgba(QRgb(quint32(argb)));
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

ShelfDiagramFrame::ShelfDiagramFrame(QQuickItem *parent)
    : QQuickPaintedItem(parent),
      _cells(new RecordListModel({"compartmentId", "x", "y", "width", "height", "stats"}, "compartmentId", this))
{
    setAntialiasing(true);
}

void ShelfDiagramFrame::setShelf(const QVariant &shelf)
{
    const ShelfWithStats value = shelf.value<ShelfWithStats>();
    if (value == _shelf)
        return;
    _shelf = value;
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
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void ShelfDiagramFrame::relayout()
{
    _layout = ShelfDiagramLayout::of(_shelf, size(), _alignment);
    QHash<QString, const CompartmentStats *> stats;
    for (const CompartmentStats &compartment : std::as_const(_shelf.compartments))
        stats.insert(compartment.compartment.id, &compartment);
    QList<QVariantMap> cells;
    for (const ShelfDiagramLayout::Cell &cell : std::as_const(_layout.cells)) {
        cells.append(QVariantMap{{QStringLiteral("compartmentId"), cell.compartmentId},
                                 {QStringLiteral("x"), cell.rect.x()},
                                 {QStringLiteral("y"), cell.rect.y()},
                                 {QStringLiteral("width"), cell.rect.width()},
                                 {QStringLiteral("height"), cell.rect.height()},
                                 {QStringLiteral("stats"), QVariant::fromValue(*stats.value(cell.compartmentId))}});
    }
    _cells->setRows(std::move(cells));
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

void CompartmentSpines::setStats(const QVariant &stats)
{
    setPaintedProperty(this, _stats, stats.value<CompartmentStats>(), &CompartmentSpines::statsChanged);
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
        if (spine.rect.width() >= 2.5)
            painter->fillRect(QRectF(spine.rect.right() - 0.5, spine.rect.top(), 0.5, spine.rect.height()), separator);
    }
}

double ShelfDrawing::heightFor(const QVariant &shelf, double width, double fallback)
{
    return shelfDiagramHeightFor(shelf.value<ShelfWithStats>(), width, fallback);
}

int ShelfDrawing::columns(const QVariant &shelf)
{
    return shelfColumns(shelf.value<ShelfWithStats>());
}

QString ShelfDrawing::cellName(const QVariant &stats)
{
    return compartmentDisplayName(stats.value<CompartmentStats>().compartment.name);
}

QString ShelfDrawing::cellFill(const QVariant &stats)
{
    return CompartmentUsage::of(stats.value<CompartmentStats>()).text(QStringLiteral("/"));
}

} // namespace quorvale
