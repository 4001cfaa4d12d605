#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The cover camera's guide frame over the live picture: the picture outside a rounded rectangle
// dimmed, a faint outline, and two strokes at each corner (amber while glare shots are collected).
class CoverFrameOverlay : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QRectF frame READ frame WRITE setFrame NOTIFY changed) // fractions of the item
    Q_PROPERTY(bool glare READ glare WRITE setGlare NOTIFY changed)

public:
    explicit CoverFrameOverlay(QQuickItem *parent = nullptr);

    QRectF frame() const { return _frame; }
    void setFrame(const QRectF &frame);
    bool glare() const { return _glare; }
    void setGlare(bool glare);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QRectF _frame;
    bool _glare = false;
};

// The corner editor's quadrilateral: everything outside it darkened, its outline in the accent.
class CornerQuadOverlay : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> points READ points WRITE setPoints NOTIFY changed) // eight fractions
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changed)

public:
    explicit CornerQuadOverlay(QQuickItem *parent = nullptr);

    QList<double> points() const { return _points; }
    void setPoints(const QList<double> &points);
    QColor accent() const { return _accent; }
    void setAccent(const QColor &accent);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QList<double> _points;
    QColor _accent;
};

// A round magnifying glass over a picture file: the picture around `focus` (fractions of the
// picture) enlarged `zoom` times, inside a white ring.
class PictureMagnifier : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(QPointF focusPoint READ focusPoint WRITE setFocusPoint NOTIFY changed)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY changed)
    Q_PROPERTY(QSizeF pictureArea READ pictureArea WRITE setPictureArea NOTIFY changed)

public:
    explicit PictureMagnifier(QQuickItem *parent = nullptr);

    QString source() const { return _source; }
    void setSource(const QString &source);
    QPointF focusPoint() const { return _focus; }
    void setFocusPoint(const QPointF &focus);
    double zoom() const { return _zoom; }
    void setZoom(double zoom);
    // The size the picture is shown at beneath the glass; the zoom applies to that size.
    QSizeF pictureArea() const { return _area; }
    void setPictureArea(const QSizeF &area);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QString _source;
    QImage _picture;
    QPointF _focus;
    double _zoom = 2.5;
    QSizeF _area;
};

} // namespace quorvale
