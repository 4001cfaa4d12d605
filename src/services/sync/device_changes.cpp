#include "services/sync/device_changes.h"

#include "core/run_on_worker.h"
#include "services/sync/checked_change_file.h"
#include "services/sync/sync_transport.h"

#include <algorithm>

namespace quorvale {

namespace {

// Files fetched ahead of the one whose changes are being taken.
constexpr int kFilesAhead = 2;

} // namespace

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

QCoro::Task<DeviceChanges::Fetched> DeviceChanges::fetch(std::shared_ptr<SyncTransport> transport, QString device,
                                                          SyncStorage::ChangeFileName file)
{
    Fetched fetched;
    try {
        const QString path = SyncStorage::changeFolderPath(device) + QLatin1Char('/') + file.name;
        std::optional<QByteArray> bytes = co_await transport->read(path);
        if (bytes) {
            auto decode = [bytes = std::move(*bytes), device, file] { return readCheckedChangeFile(bytes, device, file); };
            fetched.changes = co_await runOnWorker(std::move(decode));
        }
    } catch (...) {
        fetched.error = std::current_exception();
    }
    co_return fetched;
}

void DeviceChanges::fetchAhead(const std::shared_ptr<SyncTransport> &transport)
{
    // Only names that continue the file before them: a file beyond a hole is never read.
    while (_fetching.size() < size_t(kFilesAhead) && _nextFile + qsizetype(_fetching.size()) < _files.size()) {
        const qsizetype index = _nextFile + qsizetype(_fetching.size());
        const SyncStorage::ChangeFileName &file = _files.at(index);
        const qint64 reached = index == _nextFile ? _cursor : _files.at(index - 1).last;
        if (file.last <= reached || file.first > reached + 1)
            break;
        _fetching.push_back(fetch(transport, _device, file));
    }
}

QCoro::Task<void> DeviceChanges::fill(std::shared_ptr<SyncTransport> transport)
{
    while (!head() && !_stopped && _nextFile < _files.size()) {
        const SyncStorage::ChangeFileName file = _files.at(_nextFile++);
        std::optional<QCoro::Task<Fetched>> started;
        if (!_fetching.empty()) {
            started.emplace(std::move(_fetching.front()));
            _fetching.pop_front();
        }
        if (file.last <= _cursor)
            continue;
        if (file.first > _cursor + 1) {
            _stopped = true; // a hole: the rest waits for the next run
            break;
        }
        if (!started)
            started.emplace(fetch(transport, _device, file));
        fetchAhead(transport);
        Fetched fetched = co_await std::move(*started);
        if (fetched.error) {
            _stopped = true;
            std::rethrow_exception(fetched.error);
        }
        if (!fetched.changes)
            continue; // vanished since the listing
        _buffer.clear();
        _position = 0;
        for (RemoteChange &change : *fetched.changes) {
            // Entries the cursor already passed (overlapping or repeated files) are dropped.
            if (change.seq > _cursor) {
                _cursor = change.seq;
                _buffer.append(std::move(change));
            }
        }
    }
}

QCoro::Task<void> DeviceChanges::settle()
{
    while (!_fetching.empty()) {
        QCoro::Task<Fetched> fetching = std::move(_fetching.front());
        _fetching.pop_front();
        co_await std::move(fetching);
    }
}

} // namespace quorvale
