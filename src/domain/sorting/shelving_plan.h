#pragma once

#include "domain/sorting/compartment_slot.h"
#include "domain/sorting/placement_rule.h"
#include "domain/sorting/sortable_copy.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

enum class ShelvingMode {
    full,         // every copy with a rule is placed afresh
    unplacedOnly, // copies that stand somewhere stay; only copies without a compartment are inserted
};

// What happens to the copies of a rule that no longer fit.
enum class OverflowChoice {
    overfill,      // into the rule's overflow compartment anyway
    leaveUnplaced, // without a location
};

// One planned change of location; positions count from 1.
struct PlannedMove {
    SortableCopy copy;
    std::optional<QString> fromCompartment;
    std::optional<int> fromPosition;
    std::optional<QString> toCompartment;
    std::optional<int> toPosition;

    bool relocates() const { return fromCompartment != toCompartment; }

    bool operator==(const PlannedMove &) const = default;
};

// The planned contents of one compartment, in shelf order.
struct CompartmentFill {
    CompartmentSlot slot;
    QList<SortableCopy> copies;

    double places() const;

    bool operator==(const CompartmentFill &) const = default;
};

// The copies of one rule key that did not fit.
struct OverflowGroup {
    PlacementRule rule; // as found for the last copy that overflowed under the key
    QList<SortableCopy> copies;
    std::optional<OverflowChoice> choice; // none until the user decides
    // The compartment the first overflowing copy would be put into: the rule's last compartment
    // when everything is placed afresh, the copy's anchor when only unshelved copies are inserted.
    QString overflowCompartment;

    bool operator==(const OverflowGroup &) const = default;
};

struct ShelvingPlan {
    QList<PlannedMove> moves;        // in engine order
    QList<CompartmentFill> fills;    // every compartment of an applied rule, in slot order
    QList<OverflowGroup> overflow;   // in the order of the first overflow
    QList<SortableCopy> withoutRule; // selected medium, but no usable rule
    int unchanged = 0;               // copies with a rule that do not move
    QList<SortableCopy> excluded;    // medium not selected

    bool needsDecision() const;
    // Moves into another compartment; the rest only change position.
    int relocated() const;

    bool operator==(const ShelvingPlan &) const = default;
};

} // namespace quorvale
