#pragma once

#include "data/sync/remote_change.h"
#include "services/sync/sync_storage.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace quorvale {

class SyncTransport;

// The changes that one other device's folder holds beyond this device's cursor for it, read one
// change file at a time so that a long history never sits in memory whole. Only files continuing
// the cursor without a hole are read: a synchronised folder delivers files late and out of order,
// and a file beyond a missing one waits, with all later ones, until the missing one arrives.
class DeviceChanges {
public:
    // files: the names listed in the device's folder.
    DeviceChanges(QString device, qint64 cursor, const QList<RemoteEntry> &files);

    const QString &device() const { return _device; }
    // The next change, or nullptr when none is read; fill() reads on.
    const RemoteChange *head() const { return _position < _buffer.size() ? &_buffer[_position] : nullptr; }
    RemoteChange take() { return std::move(_buffer[_position++]); }

    // Reads files until a change is at hand or none is left (a hole, the end, or a stop). A failure
    // stops this device for the run and passes on; what was read before it stays valid. A damaged
    // file (DamagedChangeFileException) gives none of its changes. The next few files whose names
    // continue the one taken are fetched and decoded meanwhile, so the caller's merge of a file's
    // changes and the reading of the following ones go on together.
    QCoro::Task<void> fill(std::shared_ptr<SyncTransport> transport);
    // Waits for the files still being fetched, so that none is read once the caller is done.
    QCoro::Task<void> settle();

private:
    // A file fetched and decoded: its changes, none when it vanished since the listing, or the
    // failure that a stream reaching it passes on.
    struct Fetched {
        std::optional<QList<RemoteChange>> changes;
        std::exception_ptr error;
    };
    static QCoro::Task<Fetched> fetch(std::shared_ptr<SyncTransport> transport, QString device,
                                      SyncStorage::ChangeFileName file);
    // Starts fetching the files after the last one started whose names follow on without a gap.
    void fetchAhead(const std::shared_ptr<SyncTransport> &transport);

    QString _device;
    qint64 _cursor; // the last change number read
    QList<SyncStorage::ChangeFileName> _files;
    qsizetype _nextFile = 0;
    QList<RemoteChange> _buffer;
    qsizetype _position = 0;
    bool _stopped = false;
    // Fetches under way, for the files from _nextFile on, in order.
    std::deque<QCoro::Task<Fetched>> _fetching;
};

} // namespace quorvale
