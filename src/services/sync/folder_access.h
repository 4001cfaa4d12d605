#pragma once

#include "services/sync/sync_transport.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

// File work below a sync folder, with "/"-separated paths relative to its root.
class FolderAccess {
public:
    virtual ~FolderAccess() = default;

    // The root folder's path, for messages.
    virtual QString rootPath() const = 0;
    // Whether the root folder exists and can be reached.
    virtual QCoro::Task<bool> rootExists() = 0;
    // The items not beginning with "."; empty when the folder does not exist.
    virtual QCoro::Task<QList<RemoteEntry>> list(QString path) = 0;
    // The bytes, or none when the file does not exist.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString path) = 0;
    // Replaces the file atomically, creating missing parent folders.
    virtual QCoro::Task<void> write(QString path, QByteArray bytes) = 0;
    // Creates the folder with all missing parents; an existing folder is no error.
    virtual QCoro::Task<void> mkdir(QString path) = 0;
    // Removes the file when it exists.
    virtual QCoro::Task<void> remove(QString path) = 0;
};

} // namespace quorvale
