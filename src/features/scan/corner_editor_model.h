#pragma once

#include <QObject>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The corner editor's four points (x and y of top left, top right, bottom right, bottom left, as
// fractions of the picture): dragged one at a time, each coordinate kept within 0..1, never
// reordered; Reset puts the starting values back.
class CornerEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> startValues READ startValues WRITE setStartValues NOTIFY pointsChanged)
    Q_PROPERTY(QList<double> points READ points NOTIFY pointsChanged)
    Q_PROPERTY(int dragged READ dragged NOTIFY draggedChanged)

public:
    using QObject::QObject;

    QList<double> startValues() const { return _start; }
    // Anything but eight values starts from the whole picture.
    void setStartValues(const QList<double> &values);
    QList<double> points() const { return _points; }
    int dragged() const { return _dragged; }

    Q_INVOKABLE void beginDrag(int corner);
    // The drag's movement as fractions of the picture area.
    Q_INVOKABLE void dragBy(double dx, double dy);
    Q_INVOKABLE void endDrag();
    Q_INVOKABLE void reset();

signals:
    void pointsChanged();
    void draggedChanged();

private:
    QList<double> _start;
    QList<double> _points;
    int _dragged = -1;
};

} // namespace quorvale
