#pragma once

#include "domain/enumerations.h"
#include "domain/sorting/compartment_slot.h"
#include "domain/sorting/placement_rule.h"
#include "domain/sorting/sortable_copy.h"
#include "domain/sorting/sorting_config.h"
#include "domain/sorting/sorting_engine.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace quorvale {

// Everything the sorting engine and the shelving planner start from, read at one moment.
struct SortingSnapshot {
    SortingConfig config;
    CompartmentOrder compartmentOrder = CompartmentOrder::genreArtistYear;
    QList<SortableCopy> copies;
    QHash<QString, PlacementRule> rules; // by rule key
    QList<CompartmentSlot> compartmentSlots; // ("slots" is a Qt keyword) the order in which the planner fills compartments

    std::unique_ptr<SortingEngine> engine() const { return std::make_unique<SortingEngine>(config, copies); }

    bool operator==(const SortingSnapshot &) const = default;
};

} // namespace quorvale
