/*
 * Joins target and medium, so one target can have a rule per medium.
 */
#include "domain/sorting/placement_rule.h"

namespace quorvale {

QString PlacementRule::ruleKey(const QString &target, SortMedium medium)
{
    return target + QLatin1Char('|') + storedCode(medium);
}

} // namespace quorvale
