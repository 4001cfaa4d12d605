/*
 * Computes a plan's totals afresh on each call, so they follow its lists.
 */
#include "domain/sorting/shelving_plan.h"

#include <algorithm>

namespace quorvale {

double CompartmentFill::places() const
{
    double sum = 0.0;
    for (const SortableCopy &copy : copies)
        sum += slot.placesOf(copy);
    return sum;
}

bool ShelvingPlan::needsDecision() const
{
    // Either choice settles a group, leaveUnplaced included; without overflow there is nothing to
    // decide.
    return std::any_of(overflow.cbegin(), overflow.cend(), [](const OverflowGroup &group) { return !group.choice; });
}

int ShelvingPlan::relocated() const
{
    return int(std::count_if(moves.cbegin(), moves.cend(), [](const PlannedMove &move) { return move.relocates(); }));
}

} // namespace quorvale
