#include "app/components/soft_shadow.h"

#include "app/components/painted_property.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvale {

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SoftShadow::setRadius(double radius)
{
    setPaintedProperty(this, m_radius, radius, &SoftShadow::changed);
}

void SoftShadow::setBlur(double blur)
{
    setPaintedProperty(this, m_blur, blur, &SoftShadow::changed);
}

void SoftShadow::setColor(const QColor &color)
{
    setPaintedProperty(this, m_color, color, &SoftShadow::changed);
}

void SoftShadow::paint(QPainter *painter)
{
    // Nested rounded rectangles from blur inside the edge to blur outside it approximate the blurred
    // edge; each layer's opacity is chosen so that all layers together reach the colour's opacity.
    const int layers = std::max(1, int(std::ceil(m_blur)));
    QColor layer = m_color;
    layer.setAlphaF(float(1 - std::pow(1 - m_color.alphaF(), 1.0 / layers)));
    const QRectF shape = QRectF(0, 0, width(), height()).adjusted(m_blur, m_blur, -m_blur, -m_blur);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(layer);
    for (int i = 0; i < layers; ++i) {
        const double grow = m_blur * (2.0 * (i + 0.5) / layers - 1);
        const double radius = std::max(0.0, m_radius + grow);
        painter->drawRoundedRect(shape.adjusted(-grow, -grow, grow, grow), radius, radius);
    }
}

} // namespace quorvale
