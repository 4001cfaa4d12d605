#include "app/components/rounded_image.h"

#include "app/components/painted_property.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace quorvale {
namespace {

QString localPath(const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace

RoundedImage::RoundedImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RoundedImage::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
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
    QQuickPaintedItem::componentComplete();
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
    emit sourceChanged();
    update();
}

void RoundedImage::setRadius(double radius)
{
    setPaintedProperty(this, m_radius, radius, &RoundedImage::radiusChanged);
}

void RoundedImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    const QRectF target(0, 0, width(), height());
    // Crop the image to the item's aspect ratio around its centre.
    const QSizeF crop = target.size().scaled(m_image.size(), Qt::KeepAspectRatio);
    const QRectF source((m_image.width() - crop.width()) / 2, (m_image.height() - crop.height()) / 2, crop.width(),
                        crop.height());
    QPainterPath clip;
    clip.addRoundedRect(target, m_radius, m_radius);
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    painter->drawImage(target, m_image, source);
}

} // namespace quorvale
