#include "app/components/rounded_image.h"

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
    m_image = QImage();
    if (!source.isEmpty()) {
        QImageReader reader(localPath(source));
        reader.setAutoTransform(true);
        m_image = reader.read();
    }
    emit sourceChanged();
    update();
}

void RoundedImage::setRadius(double radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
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
