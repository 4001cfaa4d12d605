#pragma once

#include "app/components/gadget_list_model.h"
#include "features/shelves/shelf_drawing.h"
#include "features/shelves/shelf_values.h"

#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvale {

// Where one compartment of a shelf drawing goes, for the cell laid over it.
struct ShelfDiagramCell {
    Q_GADGET
    Q_PROPERTY(QString compartmentId MEMBER compartmentId)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(quorvale::CompartmentValue stats MEMBER stats)

public:
    QString compartmentId;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    CompartmentValue stats;

    bool operator==(const ShelfDiagramCell &) const = default;
};

// The carcass of a shelf drawing, painted in the shelf colour; `cells` tells where its
// compartments go (ShelfDiagramCell by compartment), for the cells laid over it.
class ShelfDiagramFrame : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // No shelf (undefined) draws the empty frame.
    Q_PROPERTY(quorvale::ShelfValue shelf READ shelf WRITE setShelf RESET resetShelf NOTIFY shelfChanged)
    Q_PROPERTY(int alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY layoutChanged)
    Q_PROPERTY(QRectF frame READ frame NOTIFY layoutChanged)
    Q_PROPERTY(quorvale::GadgetListModel *cells READ cells CONSTANT)
    Q_PROPERTY(QColor shelfColor READ shelfColor NOTIFY shelfChanged)

public:
    explicit ShelfDiagramFrame(QQuickItem *parent = nullptr);

    ShelfValue shelf() const { return {_shelf}; }
    void setShelf(const ShelfValue &shelf);
    void resetShelf() { setShelf({}); }
    int alignment() const { return int(_alignment); }
    void setAlignment(int alignment);
    QString mode() const;
    QRectF frame() const { return _layout.frame; }
    GadgetList<ShelfDiagramCell> *cells() const { return _cells; }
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
    GadgetList<ShelfDiagramCell> *_cells;
};

// The spines of one compartment cell, laid out for the cell's size.
class CompartmentSpines : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::CompartmentValue stats READ stats WRITE setStats NOTIFY statsChanged)
    Q_PROPERTY(QColor shelfColor READ shelfColor WRITE setShelfColor NOTIFY shelfColorChanged)

public:
    explicit CompartmentSpines(QQuickItem *parent = nullptr);

    CompartmentValue stats() const { return {_stats}; }
    void setStats(const CompartmentValue &stats);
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

    Q_INVOKABLE static double heightFor(const quorvale::ShelfValue &shelf, double width, double fallback);
    Q_INVOKABLE static int columns(const quorvale::ShelfValue &shelf);
    // The compartment's name as the drawing labels it, its fill chip and whether it has room set.
    Q_INVOKABLE static QString cellName(const quorvale::CompartmentValue &stats);
    Q_INVOKABLE static QString cellFill(const quorvale::CompartmentValue &stats);
};

} // namespace quorvale
