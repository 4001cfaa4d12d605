/*
 * Decodes an image file and paints it cropped and rounded at the item's current size. Changing the
 * source or decode width runs load(), which decodes and passes the result to showImage(); changing
 * the radius or size only marks the drawn picture stale. The drawing itself waits until the scene
 * graph calls updatePaintNode().
 */
#include "app/components/rounded_image.h"

#include "app/components/picture_node.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace quorvale {
namespace {

QString localPath(const QUrl &url)
{
    // QImageReader opens resources by a path with a leading colon, so qrc:/art/a.png becomes
    // :/art/a.png.
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace

RoundedImage::RoundedImage(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void RoundedImage::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    // sourceChanged is left to showImage(), after the decode, because `ready` notifies through the
    // same signal.
    load();
}

void RoundedImage::setDecodeWidth(int width)
{
    if (width == m_decodeWidth)
        return;
    m_decodeWidth = width;
    emit decodeWidthChanged();
    load();
}

void RoundedImage::componentComplete()
{
    QQuickItem::componentComplete();
    load();
}

void RoundedImage::load()
{
    if (!isComponentComplete())
        return;
    QImage image;
    if (!m_source.isEmpty()) {
        QImageReader reader(localPath(m_source));
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // A 3000x2000 file at decode width 112 is read as 112x74. A 2000x10 file would come to
        // height 0, so the height is kept at 1 or more.
        if (m_decodeWidth > 0 && size.width() > m_decodeWidth)
            reader.setScaledSize(QSize(m_decodeWidth, qMax(1, size.height() * m_decodeWidth / size.width())));
        image = reader.read();
    }
    // A file that cannot be read replaces the previous picture with nothing, so `ready` tells.
    showImage(image);
}

void RoundedImage::showImage(QImage image)
{
    m_image = std::move(image);
    m_stale = true;
    emit sourceChanged();
    update();
}

void RoundedImage::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    m_stale = true;
    emit radiusChanged();
    update();
}

void RoundedImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_stale = true;
        update();
    }
}

QImage RoundedImage::rounded(const QImage &image, QSizeF size, double scale, double radius)
{
    QImage picture = blankPicture(size, scale);
    const QRectF target(QPointF(0, 0), size);
    // Crop the image to the item's aspect ratio around its centre.
    const QSizeF crop = target.size().scaled(image.size(), Qt::KeepAspectRatio);
    // A 300x200 image in a 100x100 item gives a 200x200 crop that starts at x = 50, y = 0.
    const QRectF source((image.width() - crop.width()) / 2, (image.height() - crop.height()) / 2, crop.width(),
                        crop.height());
    QPainterPath clip;
    clip.addRoundedRect(target, radius, radius);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipPath(clip);
    painter.drawImage(target, image, source);
    return picture;
}

QSGNode *RoundedImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // The item owns the old node here and must delete it before returning null. Marking the
    // picture stale makes the next node draw one even if no property changes in between.
    if (m_image.isNull() || width() <= 0 || height() <= 0 || !window()) {
        delete old;
        m_stale = true;
        return nullptr;
    }
    QSGNode *node = pictureNode(*this, old, m_stale, [this] {
        return rounded(m_image, size(), window()->effectiveDevicePixelRatio(), m_radius);
    });
    m_stale = false;
    return node;
}

} // namespace quorvale
