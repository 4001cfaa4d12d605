#pragma once

#include <QString>

namespace quorvale {

// Where a copy belongs in the shelf order: its group, the group's rank and its key inside the group.
struct SortPlacement {
    QString group;
    int groupRank = 0;
    bool isCompilation = false;
    QString key;

    bool operator==(const SortPlacement &) const = default;
};

} // namespace quorvale
