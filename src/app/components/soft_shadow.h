#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A soft shadow of a rounded rectangle, for views that float above the page. The item covers the
// shape plus `blur` on every side; the shadow fades out across twice `blur` around the shape's edge.
// The theme's controls draw no such shadow in every scene graph, so covers paint their own.
class SoftShadow : public QQuickPaintedItem {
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

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    double m_radius = 0;
    double m_blur = 10;
    QColor m_color = QColor::fromRgbF(0, 0, 0, 0.18);
};

} // namespace quorvale
