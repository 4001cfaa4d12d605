#pragma once

#include <utility>

namespace quorvale {

// Records are plain values: a copy never shares state with its original. A changed record is made
// from a copy, e.g. `withChanges(release, [](auto &r) { r.year = 1999; })`.
template <typename Record, typename Change>
Record withChanges(Record record, Change &&change)
{
    std::forward<Change>(change)(record);
    return record;
}

} // namespace quorvale
