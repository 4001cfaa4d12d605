#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A soft shadow of a rounded rectangle, for views that float above the page. The item covers the
// shape plus `blur` on every side; the shadow fades out across twice `blur` around the shape's edge.
// The theme's controls draw no such shadow in every scene graph, so covers paint their own.
// Shadows of one size and look share one drawn picture: a grid of covers shows many of them.
class SoftShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)

public:
    explicit SoftShadow(QQuickItem *parent = nullptr);

    double radius() const { return m_radius; }
    void setRadius(double radius);
    double blur() const { return m_blur; }
    void setBlur(double blur);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The shadow drawn on a picture of `size` logical pixels at `scale` device pixels each.
    static QImage picture(QSizeF size, double scale, double radius, double blur, const QColor &color);

signals:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    double m_radius = 0;
    double m_blur = 10;
    QColor m_color = QColor::fromRgbF(0, 0, 0, 0.18);
    qint64 m_shown = 0; // the cache key of the picture the node shows
};

} // namespace quorvale
