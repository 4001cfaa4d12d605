#pragma once

#include "domain/enumerations.h"
#include "domain/sorting/sortable_copy.h"

#include <QString>

#include <optional>

namespace quorvale {

// A compartment as the planner fills it.
struct CompartmentSlot {
    QString id;
    QString label;               // shelf name, " · ", compartment name
    std::optional<int> capacity; // places; none means unlimited
    std::optional<CompartmentMedia> media;

    // The places the copy takes here, measured against this compartment's reference item.
    double placesOf(const SortableCopy &copy) const;
    double placesOf(const ItemSize &size) const;

    bool operator==(const CompartmentSlot &) const = default;
};

} // namespace quorvale
