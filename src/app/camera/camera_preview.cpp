/*
 * Paints the newest picture of one registry feed, fetched when the feed announces a frame or the
 * id changes.
 */
#include "app/camera/camera_preview.h"

#include "channel/frame_registry.h"

#include <QPainter>

namespace quorvale {

CameraPreview::CameraPreview(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // Frames of other feeds are ignored, and a hidden item skips the work of fetching and
    // converting.
    connect(&FrameRegistry::instance(), &FrameRegistry::frameAvailable, this, [this](qint64 id) {
        if (id == _frameId && isVisible())
            takeNewest();
    });
}

void CameraPreview::setFrameId(qint64 id)
{
    if (id == _frameId)
        return;
    _frameId = id;
    emit frameIdChanged();
    // Fetching at once replaces the old feed's picture, or clears it if the new id has no valid
    // frame yet.
    takeNewest();
}

void CameraPreview::setCrop(bool crop)
{
    if (crop == _crop)
        return;
    _crop = crop;
    emit cropChanged();
    update();
}

void CameraPreview::takeNewest()
{
    const bool had = hasFrame();
    const QVideoFrame frame = FrameRegistry::instance().newest(_frameId);
    // The frame is converted only when it is drawn, and only the newest one.
    _image = frame.isValid() ? frame.toImage() : QImage();
    if (had != hasFrame())
        emit hasFrameChanged();
    update();
}

void CameraPreview::paint(QPainter *painter)
{
    if (_image.isNull())
        return;
    const QSizeF area = size();
    // For a 1920x1080 image in a 400x400 item, cropping gives about 711x400 at x = -156, and
    // fitting gives 400x225 at y = 87.5. The clip below cuts off what cropping pushes outside.
    QSizeF scaled = QSizeF(_image.size()).scaled(area, _crop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF target((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipRect(QRectF(QPointF(0, 0), area));
    painter->drawImage(target, _image);
}

} // namespace quorvale
