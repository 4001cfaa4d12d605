#include "app/components/cover_placeholder.h"

#include "app/components/painted_property.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace quorvale {

int CoverPlaceholderItem::hueOf(const QString &seed)
{
    // FNV-1a over the UTF-16 code units: unlike qHash it is the same on every machine and run.
    quint32 hash = 2166136261u;
    // The multiplication is meant to wrap at 32 bits, which unsigned arithmetic guarantees.
    // Changing the type or the order of the two steps would change the hue of existing seeds.
    for (const QChar c : seed) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return int(hash % 360u);
}

CoverPlaceholderItem::Colors CoverPlaceholderItem::colorsFor(const QString &seed, bool dark)
{
    const int hue = hueOf(seed);
    // Wraps round the colour circle, so hue 350 is paired with 30. Both hues stay below 360, which
    // keeps the fractions for fromHslF within 0 to 1.
    const int second = (hue + 40) % 360;
    if (dark)
        return {QColor::fromHslF(hue / 360.0, 0.35, 0.22), QColor::fromHslF(second / 360.0, 0.40, 0.14),
                QColor::fromRgbF(1, 1, 1, 0.24)};
    return {QColor::fromHslF(hue / 360.0, 0.35, 0.78), QColor::fromHslF(second / 360.0, 0.40, 0.66),
            QColor::fromRgbF(0, 0, 0, 0.26)};
}

CoverPlaceholderItem::CoverPlaceholderItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CoverPlaceholderItem::setSeed(const QString &seed)
{
    setPaintedProperty(this, m_seed, seed, &CoverPlaceholderItem::changed);
}

void CoverPlaceholderItem::setDark(bool dark)
{
    setPaintedProperty(this, m_dark, dark, &CoverPlaceholderItem::changed);
}

void CoverPlaceholderItem::setRadius(double radius)
{
    setPaintedProperty(this, m_radius, radius, &CoverPlaceholderItem::changed);
}

void CoverPlaceholderItem::paint(QPainter *painter)
{
    const Colors colors = colorsFor(m_seed, m_dark);
    const QRectF area(0, 0, width(), height());
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, colors.topLeft);
    gradient.setColorAt(1, colors.bottomRight);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawRoundedRect(area, m_radius, m_radius);

    // Sizing by the shorter side keeps the record round and inside the area: 200 by 300 gives a
    // side of 200 and an outer radius of 64.
    const double side = std::min(width(), height());
    const double r = 0.32 * side;
    const QPointF centre = area.center();
    painter->setBrush(Qt::NoBrush);
    // The line is side / 120 wide but not below 1, so the rings stay visible on small covers.
    painter->setPen(QPen(colors.record, std::max(1.0, side / 120)));
    for (int i = 0; i < 5; ++i) {
        // The factors run 1, 0.88, 0.76, 0.64 and 0.52, so the innermost ring stays clear of the
        // disc at 0.3.
        const double ring = r * (1 - 0.12 * i);
        painter->drawEllipse(centre, ring, ring);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(colors.record);
    painter->drawEllipse(centre, 0.3 * r, 0.3 * r);
}

} // namespace quorvale
