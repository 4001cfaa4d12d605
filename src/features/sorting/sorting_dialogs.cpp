/*
 * Turns the outcome of a genre dialog into a repository call, and backs a picker in which
 * compartments are chosen in a certain order. The picker has one row per compartment, while
 * _chosen holds the picked ids in the order of picking. Changes to the choice pass through
 * setChosen(), which refreshes the places shown. start() comes first, since it supplies the rows.
 */
#include "features/sorting/sorting_dialogs.h"

#include "data/repositories/sorting_repository.h"
#include "domain/enumeration_labels.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

QStringList splitAliases(const QString &text)
{
    QStringList aliases;
    // "Rock, , Pop," gives Rock and Pop: blank pieces are dropped, repeated ones are kept.
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QString alias = piece.trimmed();
        if (!alias.isEmpty())
            aliases.append(alias);
    }
    return aliases;
}

// Returns true once a delete or save has completed, and false if nothing was done, as with a blank
// name or a delete without an id. A repository exception passes on to the caller.
QCoro::Task<bool> finishGenreDialog(std::shared_ptr<SortingRepository> repository, QString result, QString name,
                                    QString aliases, std::optional<QString> genreId)
{
    if (result == QLatin1String("delete") && genreId) {
        auto task = repository->deleteGenre(*genreId);
        co_await std::move(task);
        co_return true;
    }
    if (result == QLatin1String("save") && !name.trimmed().isEmpty()) {
        auto task = repository->saveGenre(name.trimmed(), splitAliases(aliases), genreId);
        co_await std::move(task);
        co_return true;
    }
    co_return false;
}

namespace {

QString slotSubtitle(const CompartmentSlot &slot)
{
    const AppLocalizations &l10n = currentL10n();
    QStringList parts;
    if (slot.media)
        parts.append(l10n.sortingPickerSlotMedia(label(*slot.media)));
    if (slot.capacity)
        parts.append(l10n.sortingPickerSlotCapacity(*slot.capacity));
    return parts.join(QStringLiteral(" · "));
}

} // namespace

CompartmentPickerModel::CompartmentPickerModel(QObject *parent) : QAbstractListModel(parent) {}

void CompartmentPickerModel::start(const QStringList &current, const QList<CompartmentSlot> &compartments)
{
    beginResetModel();
    _slots = compartments;
    endResetModel();
    emit slotsChanged();
    // The rows are already replaced here, so ids can be checked against them. Choosing c, a, c, x
    // among a, b, c keeps c, a.
    QStringList kept;
    for (const QString &id : current) {
        const bool exists = std::any_of(_slots.cbegin(), _slots.cend(), [&id](const CompartmentSlot &s) { return s.id == id; });
        if (exists && !kept.contains(id))
            kept.append(id);
    }
    setChosen(kept);
}

void CompartmentPickerModel::toggle(const QString &id)
{
    QStringList next = _chosen;
    // Removing a from a, b, c moves b to place 1; picking a again puts it last.
    if (!next.removeOne(id))
        next.append(id);
    setChosen(next);
}

void CompartmentPickerModel::clear()
{
    setChosen({});
}

int CompartmentPickerModel::placeOf(const QString &id) const
{
    // indexOf() gives -1 for an id that isn't chosen, so 0 means no place.
    return int(_chosen.indexOf(id)) + 1;
}

void CompartmentPickerModel::setChosen(QStringList chosen)
{
    if (chosen == _chosen)
        return;
    _chosen = std::move(chosen);
    // One change can shift the places of many rows, so the whole range is reported. Without rows
    // there is no valid range.
    if (!_slots.isEmpty())
        emit dataChanged(index(0), index(int(_slots.size()) - 1), {PlaceRole});
    emit chosenChanged();
}

int CompartmentPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_slots.size());
}

QVariant CompartmentPickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _slots.size())
        return {};
    const CompartmentSlot &slot = _slots.at(index.row());
    switch (role) {
    case IdRole:
        return slot.id;
    case LabelRole:
        return slot.label;
    case SubtitleRole:
        return slotSubtitle(slot);
    case PlaceRole:
        return placeOf(slot.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> CompartmentPickerModel::roleNames() const
{
    return {{IdRole, "slotId"}, {LabelRole, "label"}, {SubtitleRole, "subtitle"}, {PlaceRole, "place"}};
}

} // namespace quorvale
