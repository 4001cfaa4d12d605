/*
 * Works out in memory what one received change does to one row. A first pass compares stamps field
 * by field and collects the values won and the conflicts. For an existing row, a second step then
 * looks at deletion against edits, using the values just won; for a new row, a last step adds what
 * the insert still needs. Merger holds the growing result and answers which side had not seen the
 * other's write.
 */
#include "data/sync/remote_merge.h"
#include "data/sync/synchronised_columns.h"

#include <QSet>

namespace quorvale {

namespace {


bool isTimeColumn(const QString &field)
{
    return field == synced::createdAt || field == synced::updatedAt;
}

// Columns whose concurrent writes say nothing about the user's intent for the row as a whole.
bool isBookkeeping(const QString &field)
{
    return isTimeColumn(field) || field == synced::deleted;
}

// The pointer leads into the list, so it must not be used after the list has been appended to.
const QVariant *find(const ColumnValues &values, const QString &name)
{
    for (const auto &[key, value] : values) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

// Keeps references to the change and the device name, so it must not outlive the call that created
// it.
class Merger {
public:
    Merger(const RemoteChange &change, const QString &localDevice, qint64 now)
        : _change(change), _localDevice(localDevice), _now(now)
    {
    }

    void conflict(const QString &field, const QVariant &winner, const QString &winnerDevice, const QVariant &loser,
                  const QString &loserDevice)
    {
        SyncConflictsCompanion row =
            SyncConflictsCompanion::insert(_change.entity, _change.row, field, winnerDevice, loserDevice, _now);
        row.winnerValue = std::optional<QString>(sqlValueJsonText(winner));
        row.loserValue = std::optional<QString>(sqlValueJsonText(loser));
        merge.conflicts.append(std::move(row));
    }

    // The change's author had not seen the write this clock records.
    bool authorMissed(const FieldClockRow &local) const
    {
        // If the clock records number 12 of device B and the change has seen B up to 9, its author
        // missed that write. A device not listed counts as 0, and an author's own writes are not
        // missed.
        return local.device != _change.device && _change.seen.value(local.device, 0) < local.seq;
    }

    // The author of the write this clock records had not seen the change.
    bool localMissed(const FieldClockRow &local) const
    {
        // The mirror test, on the seen map stored with the clock: 38 seen against a change
        // numbered 40 means missed.
        return local.device != _change.device && parseSeenText(local.seen).value(_change.device, 0) < _change.seq;
    }

    RemoteMerge merge;

private:
    const RemoteChange &_change;
    const QString &_localDevice;
    qint64 _now;
};

} // namespace

QVariant columnFiller(ColumnType type)
{
    switch (type) {
    case ColumnType::Text:
    case ColumnType::TextList:
        return QString(QLatin1String(""));
    case ColumnType::Real:
        return 0.0;
    case ColumnType::Bytes:
        return QByteArray("");
    case ColumnType::Integer:
    case ColumnType::Boolean:
        break;
    }
    return qint64(0);
}

RemoteMerge mergeRemoteChange(const RemoteChange &change, const Hlc &remote, const TableInfo &table,
                              const std::optional<SqlRow> &current,
                              const QHash<QString, StoredFieldClock> &clocks, const QString &localDevice,
                              qint64 now)
{
    Merger m(change, localDevice, now);
    m.merge.insert = !current.has_value();
    QSet<QString> handled;
    for (const auto &[field, value] : change.fields) {
        // The id is not merged, a column this table lacks is ignored, and of a repeated field only
        // the first entry counts.
        if (field == synced::id || !table.column(field) || handled.contains(field))
            continue;
        handled.insert(field);
        const auto local = clocks.constFind(field);
        const bool hasLocal = local != clocks.constEnd();
        // Equal stamps enter neither branch, so receiving a change again neither rewrites the
        // fields it already won nor records a conflict.
        if (!hasLocal || remote > local->stamp) {
            if (hasLocal && !isTimeColumn(field) && current && m.authorMissed(local->row)
                && !sqlValueEquals(current->value(field), value))
                m.conflict(field, value, change.device, current->value(field), local->row.device);
            m.merge.values.append({field, value});
            m.merge.wonColumns.append(field);
        } else if (remote < local->stamp) {
            // Without a stored row there is no local value to compare, and current must not be
            // read.
            if (isTimeColumn(field) || !current)
                continue;
            if (m.localMissed(local->row) && !sqlValueEquals(current->value(field), value))
                m.conflict(field, current->value(field), local->row.device, value, change.device);
        }
    }

    if (current) {
        const QVariant *deleted = find(m.merge.values, synced::deleted);
        const QVariant storedDeleted = current->value(synced::deleted);
        // The change deletes a row that is live here. One edit its author had not seen is enough,
        // so the search stops at the first and records a single conflict.
        if (deleted && sqlValueEquals(*deleted, 1) && sqlValueEquals(storedDeleted, 0)) {
            for (const StoredFieldClock &clock : clocks) {
                if (!isBookkeeping(clock.row.field) && m.authorMissed(clock.row)) {
                    m.conflict(synced::deleted, qint64(1), change.device, qint64(0), localDevice);
                    break;
                }
            }
        } else if (sqlValueEquals(storedDeleted, 1)) {
            // The reverse case: the row is already deleted here and the change wins a column other
            // than the times and the deleted flag. Those values are written whether or not a
            // conflict is recorded.
            bool edits = false;
            for (const auto &entry : std::as_const(m.merge.values))
                edits = edits || !isBookkeeping(entry.first);
            // A row hidden by the filler below has deleted = 1 but no clock for it; nobody deleted
            // it, so no conflict arises.
            const auto deletion = clocks.constFind(synced::deleted);
            if (edits && deletion != clocks.constEnd() && m.localMissed(deletion->row))
                m.conflict(synced::deleted, qint64(1), deletion->row.device, qint64(0), change.device);
        }
    }

    // When all fields were skipped, no fillers are added either: values stays empty although
    // insert is true.
    if (!current && !m.merge.values.isEmpty()) {
        // The first change of a row to arrive may carry only some columns: the others get fillers
        // without clocks (so any later change wins them), and the row stays hidden until a change
        // that sets deleted to 0 arrives.
        for (const ColumnInfo &column : table.columns()) {
            if (column.name != synced::id && column.requiredOnInsert() && !find(m.merge.values, column.name))
                m.merge.values.append({column.name, columnFiller(column.type)});
        }
        if (!find(m.merge.values, synced::deleted))
            m.merge.values.append({synced::deleted, qint64(1)});
    }
    // A member is not moved implicitly on return, so without std::move the lists would be copied.
    return std::move(m.merge);
}

} // namespace quorvale
