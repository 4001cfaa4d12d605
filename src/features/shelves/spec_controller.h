#pragma once

#include "data/repositories/shelf_stats.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// One editable compartment size row: the inner sizes as typed in centimetres, the medium and the
// capacity as typed. The fields edit the texts; recomputing the capacity and following the first
// row of a shelf are the owning dialog's work.
class SpecController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shelf and compartment dialogs")
    Q_PROPERTY(QString compartmentId READ compartmentId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(QString height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(QString depth READ depth WRITE setDepth NOTIFY changed)
    Q_PROPERTY(QString capacity READ capacity WRITE setCapacity NOTIFY changed)
    // Index of the CompartmentMedia value.
    Q_PROPERTY(int media READ mediaIndex WRITE setMediaIndex NOTIFY changed)
    Q_PROPERTY(bool linked READ linked NOTIFY changed)
    // "Calculated: …" with the estimate's explanation and warning; empty without an estimate.
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool hintIsWarning READ hintIsWarning NOTIFY changed)

public:
    struct Options {
        std::optional<CompartmentRow> from = std::nullopt;
        std::optional<QString> id = std::nullopt;
        QString name = {};
        std::optional<CompartmentMedia> suggested = std::nullopt;
    };

    explicit SpecController(const Options &options, QObject *parent = nullptr);

    QString compartmentId() const { return _id.value_or(QString()); }
    const std::optional<QString> &id() const { return _id; }
    QString name() const { return _name; }
    QString width() const { return _width; }
    QString height() const { return _height; }
    QString depth() const { return _depth; }
    QString capacity() const { return _capacity; }
    CompartmentMedia media() const { return _media; }
    int mediaIndex() const { return int(_media); }
    bool linked() const { return _linked; }

    void setWidth(const QString &text);
    void setHeight(const QString &text);
    void setDepth(const QString &text);
    void setCapacity(const QString &text);
    void setMedia(CompartmentMedia media);
    void setMediaIndex(int index);
    void setLinked(bool linked);

    // What the row stores: the sizes in whole millimetres (none when empty or unusable), the
    // medium and the capacity when it is a whole number (no range check).
    CompartmentSpec spec() const;
    std::optional<CapacityEstimate> estimate() const;
    // The estimate's count becomes the capacity text; nothing happens without an estimate.
    void recompute();
    // Sizes, capacity and medium of the other row; id, name and the link stay.
    void copyFrom(const SpecController &other);
    bool sameAs(const SpecController &other) const;

    QString hint() const;
    bool hintIsWarning() const;

signals:
    void changed();

private:
    void setText(QString &field, const QString &text);

    std::optional<QString> _id;
    QString _name;
    QString _width;
    QString _height;
    QString _depth;
    QString _capacity;
    CompartmentMedia _media = CompartmentMedia::lp;
    bool _linked = false;
};

} // namespace quorvale
