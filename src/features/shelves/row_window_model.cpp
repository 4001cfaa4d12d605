/*
 * Shows the source rows from _first up to but excluding _end as a list of its own. Setters store
 * the request and call follow(), which compares the result of wanted() with the current stretch
 * and signals the difference. Structural changes in the source go through restart(), which resets
 * the model, while data changes are shifted and passed on. Row r here is source row _first + r, so
 * both bounds must change between the matching begin and end calls.
 */
#include "features/shelves/row_window_model.h"

#include <algorithm>

namespace quorvale {

RowWindowModel::RowWindowModel(QObject *parent) : QAbstractListModel(parent) {}

void RowWindowModel::setSource(QAbstractItemModel *source)
{
    if (_source == source)
        return;
    // Without this the former source would go on restarting the model.
    for (const QMetaObject::Connection &c : std::as_const(_connections))
        disconnect(c);
    _connections.clear();
    _source = source;
    if (_source) {
        // Any change of the source's rows moves every row after it: the stretch starts again.
        const auto again = [this] { restart(); };
        _connections << connect(_source, &QAbstractItemModel::modelReset, this, again);
        _connections << connect(_source, &QAbstractItemModel::layoutChanged, this, again);
        _connections << connect(_source, &QAbstractItemModel::rowsInserted, this, again);
        _connections << connect(_source, &QAbstractItemModel::rowsRemoved, this, again);
        _connections << connect(_source, &QAbstractItemModel::rowsMoved, this, again);
        _connections << connect(_source, &QAbstractItemModel::dataChanged, this, &RowWindowModel::sourceDataChanged);
        // The QPointer is already null when destroyed() arrives, so restart() finds no source and
        // leaves the model empty.
        _connections << connect(_source, &QObject::destroyed, this, [this] {
            _connections.clear();
            restart();
        });
    }
    restart();
    emit sourceChanged();
}

void RowWindowModel::setFrom(int row)
{
    if (_from == row)
        return;
    _from = row;
    emit rangeChanged();
    follow();
}

void RowWindowModel::setTo(int row)
{
    if (_to == row)
        return;
    _to = row;
    emit rangeChanged();
    follow();
}

void RowWindowModel::setHolding(bool holding)
{
    if (_holding == holding)
        return;
    _holding = holding;
    emit holdingChanged();
    follow();
}

std::pair<int, int> RowWindowModel::wanted() const
{
    const int rows = _source ? _source->rowCount() : 0;
    int first = std::clamp(_from, 0, rows);
    // Clamped from `first`, not 0: a `to` below `from` gives an empty stretch and not a negative
    // count.
    int end = std::clamp(_to, first, rows);
    // While holding, the result covers both stretches: with 10 to 20 shown and 15 to 30 asked for,
    // it is 10 to 30.
    if (_holding && _end > _first) {
        // Nothing asked for (a stretch on its way elsewhere) keeps the held one as it is.
        first = end > first ? std::min(first, _first) : _first;
        end = std::max(end, _end);
    }
    return {first, end};
}

void RowWindowModel::follow()
{
    const auto [first, end] = wanted();
    if (first == _first && end == _end)
        return;
    // Without a shared row there is nothing to keep, so a reset replaces the stretch. This covers
    // an empty old or new stretch too, and the steps below can rely on an overlap.
    if (end <= _first || first >= _end || _first == _end || first == end) {
        beginResetModel();
        _first = first;
        _end = end;
        endResetModel();
        emit windowChanged();
        return;
    }
    // The rows that leave go first, then the ones that come, each at its end of the stretch.
    if (first > _first) {
        // Going from 10–20 to 15–30 removes rows 0 to 4 here and sets _first to 15; the last step
        // then inserts rows 5 to 14.
        beginRemoveRows({}, 0, first - _first - 1);
        _first = first;
        endRemoveRows();
    }
    if (end < _end) {
        // Positions count from the updated _first, so the bounds must be changed one step at a
        // time.
        beginRemoveRows({}, end - _first, _end - _first - 1);
        _end = end;
        endRemoveRows();
    }
    if (first < _first) {
        beginInsertRows({}, 0, _first - first - 1);
        _first = first;
        endInsertRows();
    }
    if (end > _end) {
        beginInsertRows({}, _end - _first, end - _first - 1);
        _end = end;
        endInsertRows();
    }
    emit windowChanged();
}

void RowWindowModel::restart()
{
    beginResetModel();
    // Emptied before wanted() is called, so that holding does not join the new stretch with row
    // numbers from before the change.
    _first = 0;
    _end = 0;
    const auto [first, end] = wanted();
    _first = first;
    _end = end;
    const QHash<int, QByteArray> roles = _source ? _source->roleNames() : QHash<int, QByteArray>();
    // One above the source's highest role, and at least Qt::UserRole, so `cell` cannot hide a
    // source role. It is set inside the reset, since role names may differ with a new source.
    _cellRole = roles.isEmpty() ? int(Qt::UserRole) : std::max(int(Qt::UserRole), *std::max_element(roles.keyBegin(), roles.keyEnd()) + 1);
    endResetModel();
    emit windowChanged();
}

void RowWindowModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // Cuts the changed range to the stretch: with 10 to 20 shown, a change of source rows 5 to 12
    // is passed on as rows 0 to 2.
    const int top = std::max(topLeft.row(), _first);
    const int bottom = std::min(bottomRight.row(), _end - 1);
    if (top <= bottom)
        emit dataChanged(index(top - _first), index(bottom - _first), roles);
}

int RowWindowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _end - _first;
}

QVariant RowWindowModel::data(const QModelIndex &index, int role) const
{
    if (!_source || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = _first + index.row();
    // Answered here without asking the source, which does not know this role.
    if (role == _cellRole)
        return row;
    return _source->data(_source->index(row, 0), role);
}

QHash<int, QByteArray> RowWindowModel::roleNames() const
{
    QHash<int, QByteArray> roles = _source ? _source->roleNames() : QHash<int, QByteArray>();
    roles.insert(_cellRole, "cell");
    return roles;
}

} // namespace quorvale
