/*
 * Keeps the marked ids twice, as a list for their order and a set for quick lookup; each change
 * must leave both with the same ids.
 */
#include "features/collection/edition_selection.h"

#include <algorithm>

namespace quorvale {

void EditionSelection::toggle(const QString &id)
{
    if (_members.remove(id))
        _order.removeOne(id);
    else
        add({id});
}

void EditionSelection::add(const QStringList &ids)
{
    for (const QString &id : ids) {
        const qsizetype before = _members.size();
        _members.insert(id);
        // The set grows only for a new id, so a duplicate keeps its first place in the order.
        if (_members.size() != before)
            _order.append(id);
    }
}

void EditionSelection::remove(const QStringList &ids)
{
    bool removed = false;
    // The removal stands before `||`, so it still runs once an earlier id was found.
    for (const QString &id : ids)
        removed = _members.remove(id) || removed;
    if (removed)
        _order.removeIf([this](const QString &id) { return !_members.contains(id); });
}

void EditionSelection::clear()
{
    _order.clear();
    _members.clear();
}

bool EditionSelection::containsAll(const QStringList &ids) const
{
    // `all_of` is true for an empty list, hence the separate check.
    return !ids.isEmpty() && std::all_of(ids.cbegin(), ids.cend(), [this](const QString &id) { return _members.contains(id); });
}

} // namespace quorvale
