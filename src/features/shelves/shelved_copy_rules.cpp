/*
 * Stateless rules for shelved copies: search matching, column counts, drop targets and the texts
 * that name a place. The functions work only on their arguments, with the localization passed in.
 */
#include "features/shelves/shelved_copy_rules.h"

#include "core/normalize.h"
#include "domain/compartment_names.h"
#include "domain/enumeration_labels.h"
#include "l10n/app_localizations.h"

#include <cmath>

namespace quorvale {

bool copyMatchesFilter(const ShelvedCopy &copy, const QString &query, const AppLocalizations &l10n)
{
    const QStringList words = tokenize(query);
    if (words.isEmpty())
        return true;
    QStringList parts{copy.title, copy.artistDisplay};
    if (copy.year)
        parts.append(QString::number(*copy.year));
    parts.append(labelIn(copy.mediaType, l10n));
    parts.append(labelIn(copy.format, l10n));
    // Words are looked up in one joined, normalized text, so they may match in different fields
    // and in the middle of a word.
    const QString haystack = normalizeText(parts.join(QLatin1Char(' ')));
    for (const QString &word : words) {
        if (!haystack.contains(word))
            return false;
    }
    return true;
}

int compartmentColumnsFor(double width)
{
    if (!std::isfinite(width))
        return 1;
    // n columns need 6 + 90n + 8(n - 1) = 98n - 2, hence the 2 added here. A width of 292 gives
    // 294 / 98 = 3, and 291 gives 2.
    return std::max(1, int(std::floor((width + 2) / 98)));
}

int unassignedColumnsFor(double width)
{
    // Converting an infinite or NaN value to int is undefined, so such widths end here.
    if (!std::isfinite(width))
        return 1;
    return std::max(1, int(std::ceil(width / 108)));
}

namespace drop_rules {

bool acceptsBefore(const QStringList &order, int index, const QString &mainCopy)
{
    if (index < 0 || index >= order.size() || order.at(index) == mainCopy)
        return false;
    // The first place has no predecessor to read. Dragging a in a, b, c is refused at 0 and 1 and
    // accepted at 2.
    return index == 0 || order.at(index - 1) != mainCopy;
}

bool acceptsAtEnd(const QStringList &order, const QString &mainCopy)
{
    return order.isEmpty() || order.last() != mainCopy;
}

} // namespace drop_rules

std::optional<QString> compartmentLocationName(const QList<ShelfWithStats> &shelves, const QString &compartmentId,
                                               const AppLocalizations &l10n)
{
    for (const ShelfWithStats &shelf : shelves) {
        for (const CompartmentStats &stats : shelf.compartments) {
            if (stats.compartment.id == compartmentId)
                return shelf.shelf.name + QStringLiteral(" · ") + compartmentDisplayName(stats.compartment.name, l10n);
        }
    }
    return std::nullopt;
}

QString copiesMovedText(int count, const std::optional<QString> &locationName, const AppLocalizations &l10n)
{
    return l10n.shelfCopyCount(count) + QStringLiteral(" → ") + locationName.value_or(l10n.compartmentFallbackName());
}

} // namespace quorvale
