#pragma once

#include "domain/enumerations.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace quorvale {

// One criterion of the custom order inside compartments, with its direction.
struct SortStep {
    SortCriterion criterion = SortCriterion::genre;
    bool descending = false;

    SortStep toggled() const { return {criterion, !descending}; }

    // Criterion names joined by ",", each followed by "-" when descending.
    static QString encodeList(const QList<SortStep> &steps);
    // Lenient: none gives genre, artist, year ascending; unknown names and repeated criteria are
    // skipped (the first occurrence wins); the empty text gives an empty list.
    static QList<SortStep> parseList(const std::optional<QString> &text);

    bool operator==(const SortStep &) const = default;
};

inline size_t qHash(const SortStep &step, size_t seed = 0)
{
    return qHashMulti(seed, enumIndex(step.criterion), step.descending);
}

} // namespace quorvale
