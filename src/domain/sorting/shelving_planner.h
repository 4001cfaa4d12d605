#pragma once

#include "domain/sorting/compartment_slot.h"
#include "domain/sorting/placement_rule.h"
#include "domain/sorting/shelving_plan.h"
#include "domain/sorting/sorting_engine.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <set>

namespace quorvale {

using SortMediumSet = std::set<SortMedium>;

// Turns the engine's order and the user's placement rules into a plan: which copy goes into which
// compartment at which position, what moves and what overflows. A pure computation; the engine
// must outlive the planner.
class ShelvingPlanner {
public:
    ShelvingPlanner(const SortingEngine &engine, QHash<QString, PlacementRule> rulesByKey,
                    QList<CompartmentSlot> compartments);

    // CD for CDs; EP for 7-inch records, vinyl singles and vinyl EPs; LP for the rest.
    static SortMedium mediumOf(const SortableCopy &copy);

    // The rule of the copy's group and medium (an EP without one borrows the LP rule), reduced to
    // compartments that exist, and to those that suit the copy when any does.
    std::optional<PlacementRule> ruleFor(const SortableCopy &copy) const;

    // renumber: positions inside compartments count as moves (the engine order rules them).
    ShelvingPlan plan(const QList<SortableCopy> &copies, const QHash<QString, OverflowChoice> &choices,
                      const SortMediumSet &media, ShelvingMode mode, bool renumber) const;

    const SortingEngine &engine() const { return _engine; }
    const CompartmentSlot *slot(const QString &compartmentId) const;
    int slotIndex(const QString &compartmentId) const { return _slotIndex.value(compartmentId, -1); }

private:
    const SortingEngine &_engine;
    QHash<QString, PlacementRule> _rules;
    QList<CompartmentSlot> _slots;
    QHash<QString, int> _slotIndex;
};

} // namespace quorvale
