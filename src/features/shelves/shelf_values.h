#pragma once

#include "data/repositories/shelf_stats.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A shelf with its compartments as QML passes it on, from the screen models to the drawings,
// which read it in C++.
struct ShelfValue {
    Q_GADGET
    QML_VALUE_TYPE(shelfValue)
    Q_PROPERTY(QString shelfId READ shelfId)

public:
    ShelfWithStats value;

    QString shelfId() const { return value.shelf.id; }

    bool operator==(const ShelfValue &) const = default;
};

// One compartment with what stands in it, as QML passes it on to the drawing of its cell.
struct CompartmentValue {
    Q_GADGET
    QML_VALUE_TYPE(compartmentValue)
    Q_PROPERTY(QString compartmentId READ compartmentId)

public:
    CompartmentStats value;

    QString compartmentId() const { return value.compartment.id; }

    bool operator==(const CompartmentValue &) const = default;
};

} // namespace quorvale

// Models of other screens still hand the bare values to QML; they convert to the typed ones.
Q_DECLARE_METATYPE(quorvale::ShelfWithStats)
Q_DECLARE_METATYPE(quorvale::CompartmentStats)
