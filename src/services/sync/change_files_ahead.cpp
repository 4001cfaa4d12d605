#include "services/sync/change_files_ahead.h"

#include "core/run_on_worker.h"
#include "data/db/app_database.h"
#include "services/sync/sync_storage.h"

namespace quorvale {

ChangeFilesAhead::ChangeFilesAhead(AppDatabase &database, QString device, ChangeRanges covered, int ahead)
    : _database(database), _device(std::move(device)), _covered(std::move(covered)), _ahead(std::max(1, ahead))
{
}

QByteArray ChangeFilesAhead::encode(const QList<ChangeLogRow> &rows, const QString &device)
{
    return SyncStorage::changeFile(device, rows);
}

QCoro::Task<std::optional<ChangeFilesAhead::File>> ChangeFilesAhead::next()
{
    // Topped up at half, so the workers have files to encode while the caller sends; when none is
    // left the log is asked once more, for what was recorded since.
    if (_pending.empty() || (!_drained && _pending.size() <= size_t(_ahead / 2)))
        co_await select(_ahead - int(_pending.size()));
    if (_pending.empty())
        co_return std::nullopt;
    Pending pending = std::move(_pending.front());
    _pending.pop_front();
    File file{std::move(pending.name), pending.first, pending.last, pending.entries, {}};
    file.bytes = co_await std::move(pending.bytes);
    co_return file;
}

QCoro::Task<void> ChangeFilesAhead::select(int batches)
{
    auto rows = [after = _after, covered = _covered, batches](DatabaseConnection &c) {
        QList<QList<ChangeLogRow>> selected;
        qint64 from = after;
        while (selected.size() < batches) {
            QList<ChangeLogRow> batch = covered.nextBatch(c, from, SyncStorage::entriesPerFile);
            if (batch.isEmpty())
                break;
            from = batch.constLast().seq;
            selected.append(std::move(batch));
        }
        return selected;
    };
    QList<QList<ChangeLogRow>> selected = co_await _database.run(std::move(rows));
    _drained = selected.size() < batches;
    for (QList<ChangeLogRow> &batch : selected) {
        const qint64 first = batch.constFirst().seq;
        const qint64 last = batch.constLast().seq;
        const auto entries = int(batch.size());
        auto encode = [batch = std::move(batch), device = _device] { return ChangeFilesAhead::encode(batch, device); };
        _pending.push_back(Pending{SyncStorage::changeFileName(first, last), first, last, entries, runOnWorker(std::move(encode))});
        _after = last;
    }
}

} // namespace quorvale
