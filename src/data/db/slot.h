#pragma once

#include <concepts>
#include <optional>
#include <utility>

namespace quorvale {

// One slot of a partial-write record: absent (the write leaves the column alone) or present with
// a value. For a nullable column T is std::optional<X>, so a present null (std::nullopt) writes
// NULL and stays distinct from absent.
template<typename T>
class Slot {
public:
    Slot() = default;
    template<typename U>
        requires std::constructible_from<T, U &&> && (!std::same_as<std::remove_cvref_t<U>, Slot>)
    Slot(U &&value) : _value(std::in_place, std::forward<U>(value))
    {
    }

    static Slot absent() { return Slot(); }

    bool present() const { return _value.has_value(); }
    const T &value() const { return *_value; }

    bool operator==(const Slot &) const = default;

private:
    std::optional<T> _value;
};

} // namespace quorvale
