#pragma once

#include "core/rooted_folder.h"
#include "services/sync/folder_access.h"

namespace quorvale {

// A sync folder reached by its path, with direct file operations on short-lived workers. Nothing
// leaves the root: ".." is refused and links below it are neither followed nor listed. A write goes
// to ".tmp-<random>-<name>" beside the target, is flushed to the disk and renamed onto it. Failures
// are PosixError (their error numbers tell a denied access apart) or PathRefused.
class IoFolderAccess : public FolderAccess {
public:
    // rootPath is taken as given (the caller trims it).
    explicit IoFolderAccess(QString rootPath, RootedFolder::FaultHook faults = {});

    QString rootPath() const override { return _folder.root(); }
    QCoro::Task<bool> rootExists() override;
    QCoro::Task<QList<RemoteEntry>> list(QString path) override;
    QCoro::Task<std::optional<QByteArray>> read(QString path) override;
    QCoro::Task<void> write(QString path, QByteArray bytes) override;
    QCoro::Task<void> mkdir(QString path) override;
    QCoro::Task<void> remove(QString path) override;

private:
    RootedFolder _folder;
};

} // namespace quorvale
