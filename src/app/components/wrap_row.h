#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A row of items that wraps onto further rows when it runs out of width, like Flow, but whose rows
// can stand centred: a centred heading reads badly over facts that hang from the left edge.
// Items are centred vertically within their row; invisible and empty items take no room.
class WrapRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    Q_PROPERTY(double rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY layoutChanged)
    Q_PROPERTY(bool centered READ centered WRITE setCentered NOTIFY layoutChanged)

public:
    explicit WrapRow(QQuickItem *parent = nullptr);

    double spacing() const { return _spacing; }
    void setSpacing(double spacing);
    double rowSpacing() const { return _rowSpacing; }
    void setRowSpacing(double spacing);
    bool centered() const { return _centered; }
    void setCentered(bool centered);

signals:
    void layoutChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem *child);

    double _spacing = 8;
    double _rowSpacing = 8;
    bool _centered = false;
};

} // namespace quorvale
