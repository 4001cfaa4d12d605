#pragma once

#include "domain/sorting/compartment_slot.h"
#include "domain/sorting/placement_rule.h"
#include "domain/sorting/sortable_copy.h"
#include "domain/sorting/sorting_config.h"

#include <QHash>
#include <QList>
#include <QString>

namespace quorvale::bench {

constexpr int kCopiesPerCompartment = 50; // 50,000 copies → 1,000 compartments
constexpr int kCompartmentCapacity = 70;

// Sorting inputs in memory: eight main genres, a few releases per artist, every group's rule per
// medium over its own run of compartments.
struct SortingCollection {
    SortingConfig config;
    QList<SortableCopy> copies;
    QHash<QString, PlacementRule> rules;
    QList<CompartmentSlot> compartments;
};

// Deterministic: the same size always gives the same collection; built once per size.
const SortingCollection &sortingCollectionOf(int copyCount);

} // namespace quorvale::bench
