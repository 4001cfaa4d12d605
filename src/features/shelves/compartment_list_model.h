#pragma once

#include "data/repositories/shelf_stats.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The texts of a compartment's panel header and body.
struct CompartmentPanelTexts {
    // Name, inner size in centimetres and medium, joined by " · ".
    QString title;
    // The count alone, "38 / 60", or the items and places over the capacity when they differ.
    QString fill;
    // Places over a positive capacity; none without one (the meter is left out).
    std::optional<double> meter;
    // "2 copies don't fit in a compartment for LP"; empty when all fit.
    QString misplaced;

    static CompartmentPanelTexts of(const CompartmentStats &stats);
};

// The compartments of the shown shelf, one row each, kept row for row while the shelf's numbers
// change so the panels keep their state.
class CompartmentListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the compartments of the shelf detail model")

public:
    enum Role { CompartmentIdRole = Qt::UserRole + 1, StatsRole, TitleRole, FillRole, HasMeterRole, MeterRole,
                MisplacedRole, CopyCountRole, NameRole };

    using QAbstractListModel::QAbstractListModel;

    void setCompartments(const QList<CompartmentStats> &compartments);
    const QList<CompartmentStats> &compartments() const { return _compartments; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<CompartmentStats> _compartments;
};

} // namespace quorvale
