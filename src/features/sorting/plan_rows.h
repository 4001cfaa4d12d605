#pragma once

#include "app/components/gadget_list_model.h"
#include "domain/sorting/shelving_plan.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

class SortingEngine;

// How one compartment fills under the plan, as its row shows it.
struct PlanFillRow {
    Q_GADGET
    Q_PROPERTY(QString rowId MEMBER rowId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString usage MEMBER usage)
    Q_PROPERTY(bool over MEMBER over)

public:
    QString rowId; // the compartment
    QString title;
    QString subtitle;
    QString usage;
    bool over = false;

    bool operator==(const PlanFillRow &) const = default;
};

// One move of the plan, as its row shows it, known by the copy it moves.
struct PlanMoveRow {
    Q_GADGET
    Q_PROPERTY(QString copyId MEMBER copyId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)

public:
    QString copyId;
    QString title;
    QString subtitle;

    bool operator==(const PlanMoveRow &) const = default;
};

// A plan's rows in the interface language: its compartment fills, and its first moves.
struct PlanRows {
    // At most this many moves are listed.
    static constexpr int movesShown = 300;

    static QList<PlanFillRow> fillsOf(const ShelvingPlan &plan, const SortingEngine &engine);
    static QList<PlanMoveRow> movesOf(const ShelvingPlan &plan, const QHash<QString, QString> &slotLabels);
};

} // namespace quorvale
