#pragma once

#include <optional>

namespace quorvale::state_change {

// Copy-with rules of the scan states: a field takes a given value and keeps its own otherwise; an
// optional field is emptied by its clear flag, which wins over a value given for it.
template<typename T>
void take(T &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}

template<typename T>
void take(std::optional<T> &field, const std::optional<T> &value, bool clear = false)
{
    if (clear)
        field.reset();
    else if (value)
        field = value;
}

} // namespace quorvale::state_change
