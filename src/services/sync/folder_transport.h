#pragma once

#include "services/sync/folder_access.h"
#include "services/sync/sync_transport.h"

#include <exception>
#include <memory>

namespace quorvale {

// A sync storage in a folder that another service keeps in step between devices (a cloud drive,
// a network share). Checks that the root exists before every operation and turns every file error
// into a SyncTransportException with a message the user can act on.
class FolderTransport : public SyncTransport {
public:
    explicit FolderTransport(std::shared_ptr<FolderAccess> access);

    QString rootPath() const { return _access->rootPath(); }
    // The message for a folder this application may not enter.
    static QString permissionHint();

    QCoro::Task<std::optional<QByteArray>> read(QString path) override;
    QCoro::Task<void> ensureDir(QString path) override;
    QCoro::Task<void> write(QString path, QByteArray bytes) override;
    QCoro::Task<QList<RemoteEntry>> list(QString path) override;
    // Writes the byte 0x01 to ".quorvale-test" at the root and deletes it again.
    QCoro::Task<void> test() override;

    static inline const QString probeName = QStringLiteral(".quorvale-test");

private:
    QCoro::Task<void> checkRoot();
    // Maps a failure of an operation to the message shown to the user.
    [[noreturn]] void fail(std::exception_ptr error) const;

    std::shared_ptr<FolderAccess> _access;
};

} // namespace quorvale
