/*
 * Carries out the sync folder operations through the files plugin. Each one first awaits `open()`
 * for the root path, then hands that root and its own arguments to the matching plugin call.
 * Nothing is caught here, so a failure reaches whoever awaits the operation.
 */
#include "services/sync/bookmark_folder_access.h"

#include "quor_files/lib/quor_files.h"

namespace quorvale {

BookmarkFolderAccess::BookmarkFolderAccess(QString bookmark, QString path)
    : _bookmark(std::move(bookmark)), _path(std::move(path))
{
}

// An empty `_resolved` means not opened yet. If opening fails it stays empty and the next
// operation tries again; once set, `rootPath()` reports it in place of the stored path.
QCoro::Task<QString> BookmarkFolderAccess::open()
{
    // A renewed bookmark in the answer is not kept: the settings keep theirs.
    if (_resolved.isEmpty()) {
        const PickedFolder opened = co_await QuorFiles::open(_bookmark);
        _resolved = opened.path;
    }
    co_return _resolved;
}

QCoro::Task<bool> BookmarkFolderAccess::rootExists()
{
    QString root = co_await open();
    co_return co_await QuorFiles::exists(std::move(root));
}

QCoro::Task<QList<RemoteEntry>> BookmarkFolderAccess::list(QString path)
{
    QString root = co_await open();
    QList<RemoteEntry> entries;
    const QList<FolderEntry> listed = co_await QuorFiles::list(std::move(root), std::move(path));
    // Directories are listed without a size, whatever the plugin reports for them.
    for (const FolderEntry &entry : listed)
        entries.append({entry.name, entry.isDirectory, entry.isDirectory ? std::nullopt : entry.size});
    co_return entries;
}

QCoro::Task<std::optional<QByteArray>> BookmarkFolderAccess::read(QString path)
{
    QString root = co_await open();
    co_return co_await QuorFiles::read(std::move(root), std::move(path));
}

QCoro::Task<void> BookmarkFolderAccess::write(QString path, QByteArray bytes)
{
    QString root = co_await open();
    co_await QuorFiles::write(std::move(root), std::move(path), std::move(bytes));
}

QCoro::Task<void> BookmarkFolderAccess::mkdir(QString path)
{
    QString root = co_await open();
    co_await QuorFiles::mkdir(std::move(root), std::move(path));
}

QCoro::Task<void> BookmarkFolderAccess::remove(QString path)
{
    QString root = co_await open();
    co_await QuorFiles::remove(std::move(root), std::move(path));
}

} // namespace quorvale
