/*
 * Keeps one SpecController per compartment, in order, and lets later rows follow the first while
 * they are linked. show() fills the rows from stored compartments, resize() adds or removes them
 * at the end, and rowChanged() carries an edit of the first row to its followers. Rows taken out
 * wait in _retired until deleteRetired(), so views can let go of them after rowsChanged().
 */
#include "features/shelves/shelf_compartments_model.h"

#include "data/repositories/shelf_repository.h"
#include "domain/compartment_names.h"
#include "features/shelves/spec_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <algorithm>

namespace quorvale {

ShelfCompartmentsModel::ShelfCompartmentsModel(QObject *parent) : QObject(parent) {}

SpecController *ShelfCompartmentsModel::row(int index) const
{
    return index >= 0 && index < _rows.size() ? _rows.at(index) : nullptr;
}

SpecController *ShelfCompartmentsModel::makeRow(const QString &name, const std::optional<CompartmentRow> &from,
                                                const std::optional<QString> &id, std::optional<CompartmentMedia> suggested)
{
    // Owned by this model through the parent, so rows not deleted earlier go with it.
    auto *row = new SpecController({from, id, name, suggested}, this);
    _rows.append(row);
    return row;
}

void ShelfCompartmentsModel::clear()
{
    _retired.append(_rows);
    _rows.clear();
}

void ShelfCompartmentsModel::show(const QList<CompartmentRow> &compartments,
                                  const QHash<QString, CompartmentMedia> &suggestedMedia)
{
    clear();
    for (const CompartmentRow &row : compartments) {
        const auto suggested = suggestedMedia.constFind(row.id);
        makeRow(compartmentDisplayName(row.name), row, row.id,
                suggested == suggestedMedia.cend() ? std::nullopt : std::optional(*suggested));
    }
    // The link is worked out from the values: a row equal to the first is taken to follow it. The
    // loop starts at 1 because the first row has nothing to follow.
    for (qsizetype i = 1; i < _rows.size(); ++i)
        _rows.at(i)->setLinked(_rows.at(i)->sameAs(*_rows.first()));
    emit rowsChanged();
}

void ShelfCompartmentsModel::resize(int target)
{
    target = std::clamp(target, 0, maxCompartments);
    bool changed = false;
    while (_rows.size() > target) {
        _retired.append(_rows.takeLast());
        changed = true;
    }
    while (_rows.size() < target) {
        // Named by the row count before the addition: growing from 2 to 4 rows uses indexes 2 and
        // 3.
        const QString name = currentL10n().appDefaultCompartmentName(ShelfRepository::compartmentName(int(_rows.size())));
        // Fetched before makeRow() appends, or the first row of an empty list would be copied from
        // and linked to itself.
        SpecController *first = _rows.isEmpty() ? nullptr : _rows.first();
        SpecController *row = makeRow(name, std::nullopt, std::nullopt, CompartmentMedia::lp);
        if (first) {
            row->copyFrom(*first);
            row->setLinked(true);
        }
        changed = true;
    }
    if (changed)
        emit rowsChanged();
    // Runs after rowsChanged() and even without a change, so rows left over from an earlier show()
    // or clear() go as well.
    deleteRetired();
}

void ShelfCompartmentsModel::deleteRetired()
{
    // Later, not now: the views drop their items for these rows with deleteLater as well, and go
    // first that way.
    for (SpecController *row : std::as_const(_retired))
        row->deleteLater();
    _retired.clear();
}

void ShelfCompartmentsModel::rowChanged(SpecController *row, bool size)
{
    const int position = positionOf(row);
    if (position < 0)
        return;
    // Recomputed before the copying below, so followers receive the new result.
    if (size)
        row->recompute();
    // Editing a later row ends its link, so the next edit of the first row does not overwrite it.
    if (position > 0) {
        row->setLinked(false);
        return;
    }
    for (qsizetype i = 1; i < _rows.size(); ++i) {
        if (_rows.at(i)->linked())
            _rows.at(i)->copyFrom(*row);
    }
}

void ShelfCompartmentsModel::relink(SpecController *row)
{
    // Excludes the first row along with rows not in the list.
    if (positionOf(row) <= 0)
        return;
    row->copyFrom(*_rows.first());
    row->setLinked(true);
}

QString ShelfCompartmentsModel::linkedText(SpecController *row) const
{
    if (positionOf(row) <= 0 || !row->linked())
        return {};
    return currentL10n().compartmentFollows(_rows.first()->name());
}

} // namespace quorvale
