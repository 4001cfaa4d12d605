/*
 * Draws a blurred rounded rectangle into an image and shows it in a scene graph node. Each paint
 * asks sharedPicture() for the image, which calls SoftShadow::picture() only when no kept image
 * has the same key. The item remembers the cache key of the image last shown, so it can tell
 * whether the node needs another one.
 */
#include "app/components/soft_shadow.h"

#include "app/components/painted_property.h"
#include "app/components/picture_node.h"

#include <QCache>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace quorvale {

namespace {

// The pictures drawn lately, by everything that shapes them; tiles of one grid share one.
struct PictureKey {
    // Width and height are device pixels, rounded up. The scale is still part of the key: 100
    // logical pixels at 2 and 200 at 1 both give 200, but their shadows differ.
    int width;
    int height;
    double scale;
    double radius;
    double blur;
    QRgb color;

    bool operator==(const PictureKey &) const = default;
};

size_t qHash(const PictureKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.width, key.height, key.scale, key.radius, key.blur, key.color);
}

constexpr int kKeptPictures = 8;

QImage sharedPicture(QSizeF size, double scale, double radius, double blur, const QColor &color)
{
    static QCache<PictureKey, QImage> kept(kKeptPictures);
    const PictureKey key{int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)), scale, radius, blur,
                         color.rgba()};
    // The returned copy shares the pixels and the cache key of the kept image, so
    // updatePaintNode() recognises it as the same picture.
    if (const QImage *known = kept.object(key))
        return *known;
    auto drawn = std::make_unique<QImage>(SoftShadow::picture(size, scale, radius, blur, color));
    // insert() hands the object to the cache, which may delete it, so the copy is taken first.
    const QImage picture = *drawn;
    kept.insert(key, drawn.release());
    return picture;
}

} // namespace

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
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

void SoftShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QImage SoftShadow::picture(QSizeF size, double scale, double radius, double blur, const QColor &color)
{
    QImage image = blankPicture(size, scale);
    QPainter painter(&image);
    // Nested rounded rectangles from blur inside the edge to blur outside it approximate the blurred
    // edge; each layer's opacity is chosen so that all layers together reach the colour's opacity.
    const int layers = std::max(1, int(std::ceil(blur)));
    QColor layer = color;
    // With opacity 0.18 and ten layers each layer gets about 0.0196, since 1 - 0.82^(1/10) is that
    // much; where all ten overlap they add up to 0.18 again.
    layer.setAlphaF(float(1 - std::pow(1 - color.alphaF(), 1.0 / layers)));
    const QRectF shape = QRectF(QPointF(0, 0), size).adjusted(blur, blur, -blur, -blur);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    for (int i = 0; i < layers; ++i) {
        // With blur 10 and ten layers, `grow` runs from -9 to 9 in steps of 2, evenly around the
        // shape's edge. Blur 0 leaves one layer with `grow` 0, a plain rounded rectangle.
        const double grow = blur * (2.0 * (i + 0.5) / layers - 1);
        const double rounding = std::max(0.0, radius + grow);
        painter.drawRoundedRect(shape.adjusted(-grow, -grow, grow, grow), rounding, rounding);
    }
    return image;
}

QSGNode *SoftShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (width() <= 0 || height() <= 0 || !window()) {
        delete old;
        // No drawn picture has cache key 0, so the next node is given its image even when the
        // cache returns the same one as before.
        m_shown = 0;
        return nullptr;
    }
    const QImage image = sharedPicture(size(), window()->effectiveDevicePixelRatio(), m_radius, m_blur, m_color);
    QSGNode *node = pictureNode(*this, old, image.cacheKey() != m_shown, [&image] { return image; });
    m_shown = image.cacheKey();
    return node;
}

} // namespace quorvale
