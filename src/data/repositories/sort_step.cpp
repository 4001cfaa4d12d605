/*
 * Converts the custom sort order to and from one line of text, such as "genre,year-" for genre
 * ascending, then year descending. The position in the list is the priority, and both directions
 * keep it.
 */
#include "data/repositories/sort_step.h"

#include <QStringList>

#include <array>

namespace quorvale {

QString SortStep::encodeList(const QList<SortStep> &steps)
{
    QStringList parts;
    for (const SortStep &step : steps)
        parts.append(enumName(step.criterion) + (step.descending ? QStringLiteral("-") : QString()));
    return parts.join(QLatin1Char(','));
}

QList<SortStep> SortStep::parseList(const std::optional<QString> &text)
{
    if (!text)
        return {{SortCriterion::genre, false}, {SortCriterion::artist, false}, {SortCriterion::year, false}};
    QList<SortStep> steps;
    std::array<bool, enumCount<SortCriterion>()> seen{};
    for (const QString &raw : text->split(QLatin1Char(','))) {
        QString part = raw.trimmed();
        if (part.isEmpty())
            continue;
        // The mark has to come off before the lookup, which knows bare names only.
        const bool descending = part.endsWith(QLatin1Char('-'));
        if (descending)
            part.chop(1);
        const std::optional<SortCriterion> criterion = enumByName<SortCriterion>(part);
        if (!criterion || seen[std::size_t(enumIndex(*criterion))])
            continue;
        // Set only for recognised names; "year-,year" therefore yields one step, year descending.
        seen[std::size_t(enumIndex(*criterion))] = true;
        steps.append({*criterion, descending});
    }
    return steps;
}

} // namespace quorvale
