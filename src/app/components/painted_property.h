#pragma once

#include <QQuickItem>

namespace quorvale {

// The setter of a property an item draws its look from: an unchanged value does nothing; a new one is
// stored, announced with `changed` and repainted.
template <typename Item, typename T, typename Signal>
void setPaintedProperty(Item *item, T &member, const T &value, Signal changed)
{
    if (member == value)
        return;
    member = value;
    emit(item->*changed)();
    item->update();
}

} // namespace quorvale
