#pragma once

#include <QString>

namespace quorvale {

class GenreClassifier;

// The two groups that are not main genres. Their ranks put them behind every main genre.
struct SortGroups {
    static inline const QString compilations = QStringLiteral("@compilations");
    static inline const QString other = QStringLiteral("@other");
    static constexpr int compilationsRank = 1 << 20;
    static constexpr int otherRank = compilationsRank + 1;

    // A group's name in the current interface language; a main genre by its own name.
    static QString label(const QString &group, const GenreClassifier &classifier);
};

} // namespace quorvale
