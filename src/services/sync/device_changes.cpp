#include "services/sync/device_changes.h"

#include "core/run_on_worker.h"
#include "services/sync/checked_change_file.h"
#include "services/sync/sync_transport.h"

#include <algorithm>

namespace quorvale {

DeviceChanges::DeviceChanges(QString device, qint64 cursor, const QList<RemoteEntry> &files)
    : _device(std::move(device)), _cursor(cursor)
{
    for (const RemoteEntry &entry : files) {
        std::optional<SyncStorage::ChangeFileName> file = SyncStorage::changeFileOf(entry);
        if (file && file->last > cursor)
            _files.append(std::move(*file));
    }
    // By first number; of files with the same start the longest first, so shorter repeats of it are
    // passed over unread.
    std::sort(_files.begin(), _files.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.last > b.last;
    });
}

QCoro::Task<void> DeviceChanges::fill(SyncTransport &transport)
{
    while (!head() && !_stopped && _nextFile < _files.size()) {
        const SyncStorage::ChangeFileName file = _files.at(_nextFile++);
        if (file.last <= _cursor)
            continue;
        if (file.first > _cursor + 1) {
            _stopped = true; // a hole: the rest waits for the next run
            break;
        }
        QList<RemoteChange> changes;
        try {
            const QString path = SyncStorage::changeFolderPath(_device) + QLatin1Char('/') + file.name;
            std::optional<QByteArray> bytes = co_await transport.read(path);
            if (!bytes)
                continue; // vanished since the listing
            auto decode = [bytes = std::move(*bytes), device = _device, file] {
                return readCheckedChangeFile(bytes, device, file);
            };
            changes = co_await runOnWorker(std::move(decode));
        } catch (...) {
            _stopped = true;
            throw;
        }
        _buffer.clear();
        _position = 0;
        for (RemoteChange &change : changes) {
            // Entries the cursor already passed (overlapping or repeated files) are dropped.
            if (change.seq > _cursor) {
                _cursor = change.seq;
                _buffer.append(std::move(change));
            }
        }
    }
}

} // namespace quorvale
