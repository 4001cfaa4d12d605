#pragma once

#include "app/components/record_list_model.h"
#include "features/shelves/shelf_drawing.h"
#include "features/shelves/shelf_values.h"

#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvale {

// The carcass of a shelf drawing, painted in the shelf colour; `cells` tells where its
// compartments go (compartmentId (the id), x, y, width, height, stats), for the cells laid over it.
class ShelfDiagramFrame : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant shelf READ shelf WRITE setShelf NOTIFY shelfChanged)
    Q_PROPERTY(int alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY layoutChanged)
    Q_PROPERTY(QRectF frame READ frame NOTIFY layoutChanged)
    Q_PROPERTY(quorvale::RecordListModel *cells READ cells CONSTANT)
    Q_PROPERTY(QColor shelfColor READ shelfColor NOTIFY shelfChanged)

public:
    explicit ShelfDiagramFrame(QQuickItem *parent = nullptr);

    QVariant shelf() const { return QVariant::fromValue(_shelf); }
    void setShelf(const QVariant &shelf);
    int alignment() const { return int(_alignment); }
    void setAlignment(int alignment);
    QString mode() const;
    QRectF frame() const { return _layout.frame; }
    RecordListModel *cells() const { return _cells; }
    QColor shelfColor() const;

    void paint(QPainter *painter) override;

signals:
    void shelfChanged();
    void alignmentChanged();
    void layoutChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void relayout();

    ShelfWithStats _shelf;
    Qt::Alignment _alignment = Qt::AlignCenter;
    ShelfDiagramLayout _layout;
    RecordListModel *_cells;
};

// The spines of one compartment cell, laid out for the cell's size.
class CompartmentSpines : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant stats READ stats WRITE setStats NOTIFY statsChanged)
    Q_PROPERTY(QColor shelfColor READ shelfColor WRITE setShelfColor NOTIFY shelfColorChanged)

public:
    explicit CompartmentSpines(QQuickItem *parent = nullptr);

    QVariant stats() const { return QVariant::fromValue(_stats); }
    void setStats(const QVariant &stats);
    QColor shelfColor() const { return _shelfColor; }
    void setShelfColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void statsChanged();
    void shelfColorChanged();

private:
    CompartmentStats _stats;
    QColor _shelfColor;
};

// The drawing's measures for callers that size it: `ShelfDrawing.heightFor(shelf, width, fallback)`.
class ShelfDrawing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static double heightFor(const QVariant &shelf, double width, double fallback);
    Q_INVOKABLE static int columns(const QVariant &shelf);
    // The compartment's name as the drawing labels it, its fill chip and whether it has room set.
    Q_INVOKABLE static QString cellName(const QVariant &stats);
    Q_INVOKABLE static QString cellFill(const QVariant &stats);
};

} // namespace quorvale
