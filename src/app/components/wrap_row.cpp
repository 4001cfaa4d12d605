/*
 * Places the visible children in rows and reports the space they need as the implicit size.
 * Changes to the properties, the width or the children only ask for a polish, so several changes
 * before a frame lead to one layout in updatePolish(). That pass fills each row until the next
 * item would not fit, then positions the row's items.
 */
#include "app/components/wrap_row.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvale {

namespace {

// Items left out here get no spacing either and keep their old position. isVisible() is also false
// while a parent is hidden.
bool takesRoom(const QQuickItem *item)
{
    return item->isVisible() && item->width() > 0 && item->height() > 0;
}

} // namespace

WrapRow::WrapRow(QQuickItem *parent) : QQuickItem(parent)
{
    connect(this, &WrapRow::layoutChanged, this, &QQuickItem::polish);
}

void WrapRow::setSpacing(double spacing)
{
    if (qFuzzyCompare(spacing, _spacing))
        return;
    _spacing = spacing;
    emit layoutChanged();
}

void WrapRow::setRowSpacing(double spacing)
{
    if (qFuzzyCompare(spacing, _rowSpacing))
        return;
    _rowSpacing = spacing;
    emit layoutChanged();
}

void WrapRow::setCentered(bool centered)
{
    if (centered == _centered)
        return;
    _centered = centered;
    emit layoutChanged();
}

void WrapRow::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::widthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::heightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void WrapRow::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // A child moved to another parent lives on; its old connections would keep asking this row
        // for layouts, and would double if it came back.
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void WrapRow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The height is a result of the layout, not an input, so a change of height alone needs no new
    // one.
    if (!qFuzzyCompare(newGeometry.width(), oldGeometry.width()))
        polish();
}

void WrapRow::updatePolish()
{
    QList<QQuickItem *> items;
    for (QQuickItem *child : childItems()) {
        if (takesRoom(child))
            items.append(child);
    }
    // Without a width of its own the row is laid out on one line, which is also its implicit width.
    const double available = width() > 0 ? width() : std::numeric_limits<double>::max();
    double oneLine = 0;
    double y = 0;
    qsizetype start = 0;
    while (start < items.size()) {
        qsizetype end = start;
        double used = 0;
        double rowHeight = 0;
        while (end < items.size()) {
            const double next = used + (end > start ? _spacing : 0) + items.at(end)->width();
            // The first item of a row is accepted whatever its width, so each pass moves on even
            // when an item is wider than the row. With width 100, spacing 8 and items of 40, 40
            // and 30, the third would reach 126 and starts a new row; the first row uses 88.
            if (end > start && next > available)
                break;
            used = next;
            rowHeight = std::max(rowHeight, items.at(end)->height());
            ++end;
        }
        // Whole pixels keep the text sharp.
        double x = _centered && width() > used ? std::floor((width() - used) / 2) : 0;
        for (qsizetype i = start; i < end; ++i) {
            QQuickItem *item = items.at(i);
            item->setPosition(QPointF(x, y + std::floor((rowHeight - item->height()) / 2)));
            x += item->width() + _spacing;
        }
        // Adding the gap that each wrap left out gives the unwrapped width: in the example 88 + 30
        // + 8 = 126.
        oneLine += used + (start > 0 ? _spacing : 0);
        // Row spacing goes only between rows, so `y` ends as the total height.
        y += rowHeight + (end < items.size() ? _rowSpacing : 0);
        start = end;
    }
    setImplicitSize(oneLine, y);
}

} // namespace quorvale
