#pragma once

#include "services/sync/folder_access.h"

namespace quorvale {

// A sync folder the user picked in the folder dialog, reached through its bookmark and the files
// plugin. The bookmark is opened once, on the first operation; its failures arrive as the
// plugin's PlatformException.
class BookmarkFolderAccess : public FolderAccess {
public:
    // path: the folder's path stored with the bookmark, shown until the bookmark is opened.
    BookmarkFolderAccess(QString bookmark, QString path);

    QString rootPath() const override { return _resolved.isEmpty() ? _path : _resolved; }
    QCoro::Task<bool> rootExists() override;
    QCoro::Task<QList<RemoteEntry>> list(QString path) override;
    QCoro::Task<std::optional<QByteArray>> read(QString path) override;
    QCoro::Task<void> write(QString path, QByteArray bytes) override;
    QCoro::Task<void> mkdir(QString path) override;
    QCoro::Task<void> remove(QString path) override;

private:
    // The opened folder's path.
    QCoro::Task<QString> open();

    QString _bookmark;
    QString _path;
    QString _resolved;
};

} // namespace quorvale
