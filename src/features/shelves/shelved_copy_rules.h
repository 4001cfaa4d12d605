#pragma once

#include "data/repositories/shelf_stats.h"
#include "data/repositories/shelved_copy.h"
#include "l10n/l10n_lookup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

// Whether a copy is found by a search text: every word of the text occurs in the folded title,
// artist, year (when known) and the labels of its medium and format. A text without words finds all.
bool copyMatchesFilter(const ShelvedCopy &copy, const QString &query, const AppLocalizations &l10n = currentL10n());

// Thumbnail columns of a compartment's grid: 90 wide, 8 apart, rows indented by 6; at least 1.
int compartmentColumnsFor(double width);
// Tile columns of the copies without a location: tiles of at most 100 with gaps of 8; at least 1.
int unassignedColumnsFor(double width);

// Where drops land and which would change nothing. `order` is the compartment's full list of copy
// ids; `mainCopy` the copy whose thumbnail is dragged.
namespace drop_rules {
// In front of the copy at `index`: refused when the dragged copy is that copy or stands just
// before it.
bool acceptsBefore(const QStringList &order, int index, const QString &mainCopy);
// At the end: refused when the dragged copy already is the last one.
bool acceptsAtEnd(const QStringList &order, const QString &mainCopy);
} // namespace drop_rules

// "Shelf · Compartment" of the first compartment with the id; none when no shelf has it.
std::optional<QString> compartmentLocationName(const QList<ShelfWithStats> &shelves, const QString &compartmentId,
                                               const AppLocalizations &l10n = currentL10n());

// "3 copies → Shelf · Compartment", or "… → Compartment" when the place is not known.
QString copiesMovedText(int count, const std::optional<QString> &locationName,
                        const AppLocalizations &l10n = currentL10n());

} // namespace quorvale
