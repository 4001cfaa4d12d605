/*
 * Works out how many places a copy takes, using the slot's `media`.
 */
#include "services/sorting/compartment_slot.h"

#include "domain/shelf_geometry.h"

namespace quorvale {

double CompartmentSlot::placesOf(const SortableCopy &copy) const { return quorvale::placesOf(copy.size(), media); }

} // namespace quorvale
