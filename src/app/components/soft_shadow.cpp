#include "app/components/soft_shadow.h"

#include <QCache>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace quorvale {

namespace {

// The pictures drawn lately, by everything that shapes them; tiles of one grid share one.
struct PictureKey {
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
    if (const QImage *known = kept.object(key))
        return *known;
    auto drawn = std::make_unique<QImage>(SoftShadow::picture(size, scale, radius, blur, color));
    const QImage picture = *drawn;
    kept.insert(key, drawn.release());
    return picture;
}

} // namespace

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

template <typename T>
void SoftShadow::set(T &member, const T &value)
{
    if (member == value)
        return;
    member = value;
    emit changed();
    update();
}

void SoftShadow::setRadius(double radius) { set(m_radius, radius); }
void SoftShadow::setBlur(double blur) { set(m_blur, blur); }
void SoftShadow::setColor(const QColor &color) { set(m_color, color); }

void SoftShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QImage SoftShadow::picture(QSizeF size, double scale, double radius, double blur, const QColor &color)
{
    QImage image(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    // Nested rounded rectangles from blur inside the edge to blur outside it approximate the blurred
    // edge; each layer's opacity is chosen so that all layers together reach the colour's opacity.
    const int layers = std::max(1, int(std::ceil(blur)));
    QColor layer = color;
    layer.setAlphaF(float(1 - std::pow(1 - color.alphaF(), 1.0 / layers)));
    const QRectF shape = QRectF(QPointF(0, 0), size).adjusted(blur, blur, -blur, -blur);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    for (int i = 0; i < layers; ++i) {
        const double grow = blur * (2.0 * (i + 0.5) / layers - 1);
        const double rounding = std::max(0.0, radius + grow);
        painter.drawRoundedRect(shape.adjusted(-grow, -grow, grow, grow), rounding, rounding);
    }
    return image;
}

QSGNode *SoftShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (width() <= 0 || height() <= 0 || !window()) {
        delete node;
        m_shown = 0;
        return nullptr;
    }
    const QImage image = sharedPicture(size(), window()->effectiveDevicePixelRatio(), m_radius, m_blur, m_color);
    // Another picture takes a node of its own, which lets go of the previous texture with itself.
    if (node && image.cacheKey() != m_shown) {
        delete node;
        node = nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setTexture(window()->createTextureFromImage(image));
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        m_shown = image.cacheKey();
    }
    node->setRect(boundingRect());
    return node;
}

} // namespace quorvale
