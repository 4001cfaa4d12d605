#pragma once

#include "data/repositories/shelf_stats.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

class SpecController;

// The shelf dialog's compartment sizes, one row per compartment in shelf order. Rows after the
// first follow the first row until they are changed themselves (or relinked). Actions name the row
// itself: a new shelf's rows come and go with the count while the list is shown.
class ShelfCompartmentsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the shelf dialog's model")
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)

public:
    static constexpr int maxCompartments = 200;

    explicit ShelfCompartmentsModel(QObject *parent = nullptr);

    const QList<SpecController *> &rows() const { return _rows; }
    int count() const { return int(_rows.size()); }
    // The compartment size row at the position, or null.
    Q_INVOKABLE quorvale::SpecController *row(int index) const;

    // A field of the row changed; `size` when a size or the medium changed (not only the capacity).
    Q_INVOKABLE void rowChanged(quorvale::SpecController *row, bool size);
    // The row takes the first row's values and follows it again.
    Q_INVOKABLE void relink(quorvale::SpecController *row);
    // The text under a row: "same as …" for a linked row; empty otherwise.
    Q_INVOKABLE QString linkedText(quorvale::SpecController *row) const;

    // Takes out every row.
    void clear();
    // An existing shelf's compartments with the medium suggested for each.
    void show(const QList<CompartmentRow> &compartments, const QHash<QString, CompartmentMedia> &suggestedMedia);
    // A new shelf's rows brought to `target`; new rows follow the first.
    void resize(int target);
    // Rows taken out of the dialog are deleted only after the views heard of it: a view that still
    // showed a deleted row would read its fields from nothing.
    void deleteRetired();

signals:
    void rowsChanged();

private:
    SpecController *makeRow(const QString &name, const std::optional<CompartmentRow> &from, const std::optional<QString> &id,
                            std::optional<CompartmentMedia> suggested);
    // The position of a row shown, or -1.
    int positionOf(const SpecController *row) const { return int(_rows.indexOf(row)); }

    QList<SpecController *> _rows;
    QList<SpecController *> _retired;
};

} // namespace quorvale
