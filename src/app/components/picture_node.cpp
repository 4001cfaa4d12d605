/*
 * Caches an item's look as a texture in a scene graph node. The item must be in a window, which
 * creates both node and texture.
 */
#include "app/components/picture_node.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>

namespace quorvale {

QImage blankPicture(QSizeF size, double scale)
{
    // Rounds up so no edge is cut off: 10.2 logical pixels at scale 1.5 give 16, not 15.
    QImage picture(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    picture.setDevicePixelRatio(scale);
    return picture;
}

QSGNode *pictureNode(QQuickItem &item, QSGNode *old, bool stale, const std::function<QImage()> &draw)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (node && stale) {
        delete node;
        node = nullptr;
    }
    if (!node) {
        node = item.window()->createImageNode();
        node->setTexture(item.window()->createTextureFromImage(draw()));
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    // Set on each call, so a resized item stretches its existing picture until marked stale.
    node->setRect(item.boundingRect());
    return node;
}

} // namespace quorvale
