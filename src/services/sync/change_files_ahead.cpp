#include "services/sync/change_files_ahead.h"

#include "core/run_on_worker.h"
#include "data/db/app_database.h"
#include "services/sync/sync_storage.h"

#include <QThreadPool>

namespace quorvale {

namespace {

// The push's own workers. Two encode a file in less time than the storage takes the two requests
// that write one, so they stay ahead of the sending; a worker per core, as the shared pool gives,
// encodes in bursts that take the cores the requests' threads wait for on a busy machine, and the
// sending slows down.
constexpr int kEncoders = 2;

QThreadPool *encoders()
{
    struct Encoders : QThreadPool {
        Encoders() { setMaxThreadCount(kEncoders); }
    };
    static Encoders pool;
    return &pool;
}

} // namespace

ChangeFilesAhead::ChangeFilesAhead(AppDatabase &database, QString device, ChangeRanges covered, int ahead)
    : _database(database), _device(std::move(device)), _covered(std::move(covered)), _ahead(std::max(1, ahead))
{
}

QByteArray ChangeFilesAhead::encode(const QList<ChangeLogRow> &rows, const QString &device)
{
    return SyncStorage::changeFile(device, rows);
}

QByteArray ChangeFilesAhead::encode(const QList<SyncStorage::ChangeLogText> &rows, const QString &device)
{
    return SyncStorage::changeFile(device, rows);
}

QCoro::Task<std::optional<ChangeFilesAhead::File>> ChangeFilesAhead::next()
{
    // Topped up at half, so the workers have files to encode while the caller sends; the selection
    // runs beside them and is waited for only when no file is left. When none is left the log is
    // asked once more, for what was recorded since.
    if (_selecting && _selecting->isReady())
        co_await takeSelection();
    topUp();
    if (_pending.empty() && _selecting)
        co_await takeSelection();
    if (_pending.empty()) {
        startSelecting(_ahead);
        co_await takeSelection();
    }
    if (_pending.empty())
        co_return std::nullopt;
    Pending pending = std::move(_pending.front());
    _pending.pop_front();
    // The next selection starts before this file's encoding is waited for: after the first file
    // nothing else is selected yet.
    topUp();
    File file{std::move(pending.name), pending.first, pending.last, pending.entries, {}};
    file.bytes = co_await std::move(pending.bytes);
    co_return file;
}

void ChangeFilesAhead::topUp()
{
    if (_selecting || _drained || _pending.size() > size_t(_ahead / 2))
        return;
    // The first selection is one batch: the first file leaves after one batch is read, not a
    // whole window of them.
    startSelecting(_selectedOnce ? _ahead - int(_pending.size()) : 1);
}

void ChangeFilesAhead::startSelecting(int batches)
{
    auto rows = [after = _after, covered = _covered, batches](DatabaseConnection &c) {
        Batches selected;
        qint64 from = after;
        while (selected.size() < batches) {
            QList<SyncStorage::ChangeLogText> batch = covered.nextBatch(c, from, SyncStorage::entriesPerFile);
            if (batch.isEmpty())
                break;
            from = batch.constLast().seq;
            selected.append(std::move(batch));
        }
        return selected;
    };
    _selectingBatches = batches;
    _selectedOnce = true;
    _selecting.emplace(_database.run(std::move(rows)));
}

QCoro::Task<void> ChangeFilesAhead::takeSelection()
{
    QCoro::Task<Batches> selecting = std::move(*_selecting);
    _selecting.reset();
    Batches selected = co_await std::move(selecting);
    _drained = selected.size() < _selectingBatches;
    for (QList<SyncStorage::ChangeLogText> &batch : selected) {
        const qint64 first = batch.constFirst().seq;
        const qint64 last = batch.constLast().seq;
        const auto entries = int(batch.size());
        auto encode = [batch = std::move(batch), device = _device] { return ChangeFilesAhead::encode(batch, device); };
        _pending.push_back(Pending{SyncStorage::changeFileName(first, last), first, last, entries, runOnWorker(encoders(), std::move(encode))});
        _after = last;
    }
}

} // namespace quorvale
