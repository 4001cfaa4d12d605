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

// The two groups that are not main genres. Their ranks put them behind every main genre.
struct SortGroups {
    static inline const QString compilations = QStringLiteral("@compilations");
    static inline const QString other = QStringLiteral("@other");
    static constexpr int compilationsRank = 1 << 20;
    static constexpr int otherRank = compilationsRank + 1;
};

} // namespace quorvale
