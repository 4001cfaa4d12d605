#pragma once

#include "app/components/record_list_model.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The shelf dialog's colour: one of the palette's swatches, or a stored colour outside it.
class ShelfColorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the shelf dialog's model")
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    // Index in `palette`; -1 for a stored colour outside it.
    Q_PROPERTY(int paletteIndex READ paletteIndex NOTIFY changed)
    Q_PROPERTY(quorvale::RecordListModel *palette READ swatches CONSTANT)

public:
    static const QList<qint64> &palette();

    explicit ShelfColorModel(QObject *parent = nullptr);

    QColor color() const;
    qint64 argb() const { return _argb; }
    int paletteIndex() const { return int(palette().indexOf(_argb)); }
    // The palette as swatches QML shows (role "fill"); a swatch is named by its place in `palette`.
    RecordListModel *swatches() const { return _swatches; }

    void setArgb(qint64 argb);
    Q_INVOKABLE void selectColor(int paletteIndex);

signals:
    void changed();

private:
    qint64 _argb;
    RecordListModel *_swatches;
};

} // namespace quorvale
