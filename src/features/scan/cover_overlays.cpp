/*
 * Paints a guide frame, a corner quadrilateral and a round magnifier as Qt Quick items. Frame,
 * points and focus arrive as fractions and are scaled in paint(), so the same values fit an item
 * of another size. The setters hand their field and the changed signal to setPaintedProperty();
 * setSource() instead decodes the picture itself, and the magnifier's paint() draws from that
 * stored image.
 */
#include "features/scan/cover_overlays.h"

#include "app/components/painted_property.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quorvale {
namespace {

const QColor kOrange(0xE8, 0x60, 0x3C);
const QColor kAmber(0xE0, 0xA1, 0x00);

} // namespace

CoverFrameOverlay::CoverFrameOverlay(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CoverFrameOverlay::setFrame(const QRectF &frame)
{
    setPaintedProperty(this, _frame, frame, &CoverFrameOverlay::changed);
}

void CoverFrameOverlay::setGlare(bool glare)
{
    setPaintedProperty(this, _glare, glare, &CoverFrameOverlay::changed);
}

void CoverFrameOverlay::paint(QPainter *painter)
{
    const QRectF area(0, 0, width(), height());
    const QRectF frame(_frame.x() * width(), _frame.y() * height(), _frame.width() * width(),
                       _frame.height() * height());
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(area);
    QPainterPath inside;
    inside.addRoundedRect(frame, 10, 10);
    // Subtracting the rounded frame leaves a hole in the dimming, so the live picture shows
    // through at full brightness.
    painter->fillPath(outside.subtracted(inside), QColor(0, 0, 0, 153));
    painter->setPen(QPen(QColor(255, 255, 255, 138), 1));
    painter->drawRoundedRect(frame, 10, 10);

    // Each stroke is 12% of the frame's shorter side: a 200 by 300 frame gets strokes 24 long.
    const double stroke = 0.12 * std::min(frame.width(), frame.height());
    painter->setPen(QPen(_glare ? kAmber : kOrange, 5, Qt::SolidLine, Qt::RoundCap));
    const QPointF corners[4] = {frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()};
    // Signs pointing from each corner into the frame, in the same order as `corners`; the top
    // right one, {-1, 1}, draws left and down.
    const double directions[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        const QPointF c = corners[i];
        painter->drawLine(c, c + QPointF(directions[i][0] * stroke, 0));
        painter->drawLine(c, c + QPointF(0, directions[i][1] * stroke));
    }
}

CornerQuadOverlay::CornerQuadOverlay(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CornerQuadOverlay::setPoints(const QList<double> &points)
{
    setPaintedProperty(this, _points, points, &CornerQuadOverlay::changed);
}

void CornerQuadOverlay::setAccent(const QColor &accent)
{
    setPaintedProperty(this, _accent, accent, &CornerQuadOverlay::changed);
}

void CornerQuadOverlay::paint(QPainter *painter)
{
    // The list is empty until it is set, and the loop below reads eight entries.
    if (_points.size() != 8)
        return;
    QPolygonF quad;
    for (int i = 0; i < 4; ++i)
        quad << QPointF(_points[2 * i] * width(), _points[2 * i + 1] * height());
    // drawPolyline() does not join the last point to the first, so the first is repeated to close
    // the outline.
    quad << quad.first();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(QRectF(0, 0, width(), height()));
    QPainterPath inside;
    inside.addPolygon(quad);
    painter->fillPath(outside.subtracted(inside), QColor(0, 0, 0, 0x88));
    painter->setPen(QPen(_accent, 2));
    painter->drawPolyline(quad);
}

PictureMagnifier::PictureMagnifier(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PictureMagnifier::setSource(const QString &source)
{
    if (source == _source)
        return;
    _source = source;
    QImageReader reader(source);
    reader.setAutoTransform(true);
    // The glass never needs more than the picture at its shown size times the zoom.
    const QSize size = reader.size();
    // A larger picture is decoded at reduced size to save memory: 6000 by 4000 becomes 3000 by
    // 2000. If the reader can't tell the size, the picture is read unscaled.
    if (size.isValid() && std::max(size.width(), size.height()) > 3000)
        reader.setScaledSize(size.scaled(3000, 3000, Qt::KeepAspectRatio));
    // A failed read gives a null image, for which paint() shows only the black disc and its ring.
    _picture = reader.read();
    emit changed();
    update();
}

void PictureMagnifier::setFocusPoint(const QPointF &focus)
{
    setPaintedProperty(this, _focus, focus, &PictureMagnifier::changed);
}

void PictureMagnifier::setZoom(double zoom)
{
    setPaintedProperty(this, _zoom, zoom, &PictureMagnifier::changed);
}

void PictureMagnifier::setPictureArea(const QSizeF &area)
{
    setPaintedProperty(this, _area, area, &PictureMagnifier::changed);
}

void PictureMagnifier::paint(QPainter *painter)
{
    // Inset by 1 so that the ring, drawn 2 wide along this edge, stays within the item.
    const QRectF glass(1, 1, width() - 2, height() - 2);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(glass);
    painter->fillPath(circle, Qt::black);
    if (!_picture.isNull() && !_area.isEmpty()) {
        painter->save();
        painter->setClipPath(circle);
        const QSizeF shown(_area.width() * _zoom, _area.height() * _zoom);
        // Puts the focus at the centre of the glass. With a glass 100 wide, an area 400 wide and
        // zoom 2.5, the picture is 1000 wide; focus 0.3 gives 50 - 300 = -250, so the picture's
        // point 300 lands at 50.
        const QPointF origin(width() / 2 - _focus.x() * shown.width(), height() / 2 - _focus.y() * shown.height());
        painter->drawImage(QRectF(origin, shown), _picture);
        painter->restore();
    }
    // Drawn after restore(), so the clip no longer applies and the ring covers the picture's edge.
    painter->setPen(QPen(Qt::white, 2));
    painter->drawEllipse(glass);
}

} // namespace quorvale
