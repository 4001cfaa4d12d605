/*
 * Turns a shelving plan into display rows: one per compartment with its contents and usage, and
 * one per move up to movesShown. The rows hold finished text in the current language, so a
 * language change needs them made again.
 */
#include "features/sorting/plan_rows.h"

#include "domain/sorting/sorting_engine.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <cmath>

namespace quorvale {

namespace {

// Keeps rounding noise in fractional places from counting as an extra place: 12.0000000001 is
// shown as 12, not 13, and does not exceed a capacity of 12.
constexpr double kTolerance = 1e-9;

QString copyName(const SortableCopy &copy, const SortingEngine &engine)
{
    if (copy.artistDisplay.isEmpty() || engine.placementOf(copy).isCompilation)
        return copy.title;
    return copy.artistDisplay;
}

QString placeName(const std::optional<QString> &compartment, const QHash<QString, QString> &slotLabels)
{
    if (!compartment)
        return currentL10n().planNoLocation();
    return slotLabels.value(*compartment, QStringLiteral("?"));
}

PlanFillRow fillRow(const CompartmentFill &fill, const SortingEngine &engine)
{
    const AppLocalizations &l10n = currentL10n();
    const int count = int(fill.copies.size());
    const auto &capacity = fill.slot.capacity;
    PlanFillRow row;
    row.rowId = fill.slot.id;
    row.title = fill.slot.label;
    // constFirst and constLast need a non-empty list, hence the test. A single copy appears at
    // both ends.
    row.subtitle = fill.copies.isEmpty() ? l10n.planFillEmpty()
                                         : copyName(fill.copies.constFirst(), engine) + QStringLiteral(" … ")
                                               + copyName(fill.copies.constLast(), engine);
    if (!capacity) {
        row.usage = QString::number(count);
    } else {
        // Places may differ from the number of copies: 10 copies taking 12.4 places give used 13
        // and the detailed text, while 10 copies taking 10 places with capacity 20 give "10 / 20".
        const int used = int(std::ceil(fill.places() - kTolerance));
        row.usage = used == count ? QString::number(count) + QStringLiteral(" / ") + QString::number(*capacity)
                                  : l10n.compartmentUsageDetail(count, used, *capacity);
    }
    // A compartment without a capacity is never over.
    row.over = capacity && fill.places() > *capacity + kTolerance;
    return row;
}

PlanMoveRow moveRow(const PlannedMove &move, const QHash<QString, QString> &slotLabels)
{
    const AppLocalizations &l10n = currentL10n();
    PlanMoveRow row;
    row.copyId = move.copy.copyId;
    row.title = move.copy.artistDisplay.isEmpty() ? move.copy.title
                                                  : move.copy.artistDisplay + QStringLiteral(" – ") + move.copy.title;
    if (!move.relocates()) {
        // A missing old position shows as a dash, while a missing new one is passed as an invalid
        // QVariant.
        const QVariant from = move.fromPosition ? QVariant(*move.fromPosition) : QVariant(QStringLiteral("–"));
        row.subtitle = l10n.planPositionChange(from, move.toPosition ? QVariant(*move.toPosition) : QVariant());
    } else {
        row.subtitle = placeName(move.fromCompartment, slotLabels) + QStringLiteral(" → ")
                       + placeName(move.toCompartment, slotLabels);
        if (move.toPosition)
            row.subtitle += QStringLiteral(", ") + l10n.planPosition(*move.toPosition);
    }
    return row;
}

} // namespace

QList<PlanFillRow> PlanRows::fillsOf(const ShelvingPlan &plan, const SortingEngine &engine)
{
    QList<PlanFillRow> rows;
    rows.reserve(plan.fills.size());
    for (const CompartmentFill &fill : plan.fills)
        rows.append(fillRow(fill, engine));
    return rows;
}

QList<PlanMoveRow> PlanRows::movesOf(const ShelvingPlan &plan, const QHash<QString, QString> &slotLabels)
{
    // The list is cut off here, so its length can be less than the number of moves in the plan.
    const qsizetype shown = std::min<qsizetype>(plan.moves.size(), movesShown);
    QList<PlanMoveRow> rows;
    rows.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i)
        rows.append(moveRow(plan.moves.at(i), slotLabels));
    return rows;
}

} // namespace quorvale
