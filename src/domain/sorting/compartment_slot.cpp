/*
 * Measures a copy by passing its size, with this compartment's media, to the shared shelf
 * geometry.
 */
#include "domain/sorting/compartment_slot.h"

#include "domain/shelf_geometry.h"

namespace quorvale {

double CompartmentSlot::placesOf(const SortableCopy &copy) const { return placesOf(copy.size()); }

double CompartmentSlot::placesOf(const ItemSize &size) const { return quorvale::placesOf(size, media); }

} // namespace quorvale
