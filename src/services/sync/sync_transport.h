#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace quorvale {

// One item of a storage folder.
struct RemoteEntry {
    QString name; // the last path piece: never empty, never beginning with "."
    bool isDir = false;
    // A file's length in bytes, when the listing tells it: lets a device see that a file it wrote
    // was cut short or replaced without reading it back.
    std::optional<qint64> size = std::nullopt;

    bool operator==(const RemoteEntry &) const = default;
};

// Any failure of a sync storage, with a message ready to show.
class SyncTransportException : public std::runtime_error, public Failure {
public:
    SyncTransportException(QString message, bool isAuth = false, std::optional<int> httpStatus = std::nullopt);

    const QString &message() const { return _message; }
    // The server refused the credentials (HTTP 401 or 403).
    bool isAuth() const { return _isAuth; }
    const std::optional<int> &httpStatus() const { return _httpStatus; }
    // "SyncTransportException(<message>, HTTP <status>)", the status only when there is one.
    QString toString() const;
    // The message with the status, for the log.
    QString technicalDetail() const override { return toString(); }

private:
    QString _message;
    bool _isAuth;
    std::optional<int> _httpStatus;
};

// The storage a sync run reads and writes: files below one root, addressed by "/"-separated
// relative paths (empty pieces ignored, so the empty path names the root).
class SyncTransport {
public:
    virtual ~SyncTransport() = default;

    // The file's bytes, or none when it does not exist.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString path) = 0;
    // The folder and all its missing parents exist afterwards.
    virtual QCoro::Task<void> ensureDir(QString path) = 0;
    // Replaces the file atomically; missing parent folders are created.
    virtual QCoro::Task<void> write(QString path, QByteArray bytes) = 0;
    // The folder's items, names beginning with "." left out; empty when the folder does not exist.
    virtual QCoro::Task<QList<RemoteEntry>> list(QString path) = 0;
    // Fails with a SyncTransportException when the storage cannot be used.
    virtual QCoro::Task<void> test() = 0;
};

} // namespace quorvale
