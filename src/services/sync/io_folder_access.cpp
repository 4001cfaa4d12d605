/*
 * Turns each operation on a sync folder into a job for a worker and hands its result back to the
 * awaiting coroutine. A job captures its own copy of the RootedFolder and owns its path and bytes,
 * so it touches no member of this object while it runs. The methods keep no order among
 * themselves: calls that depend on each other have to be awaited in turn.
 */
#include "services/sync/io_folder_access.h"

#include "core/run_on_worker.h"

namespace quorvale {

// Lambdas handed to co_await'ed runs are named first: GCC 12 destroys a lambda created inside a
// co_await expression twice.

IoFolderAccess::IoFolderAccess(QString rootPath, RootedFolder::FaultHook faults)
    : _folder(std::move(rootPath), std::move(faults))
{
}

QCoro::Task<bool> IoFolderAccess::rootExists()
{
    auto work = [folder = _folder] { return folder.rootExists(); };
    co_return co_await runOnWorker(std::move(work));
}

QCoro::Task<QList<RemoteEntry>> IoFolderAccess::list(QString path)
{
    auto work = [folder = _folder, path = std::move(path)] {
        QList<RemoteEntry> entries;
        // A listing without a value becomes an empty list, so callers cannot tell it from an empty
        // folder.
        for (const RootedFolder::Entry &entry : folder.list(path).value_or(QList<RootedFolder::Entry>())) {
            // This also hides the ".tmp-" files that an interrupted write can leave behind.
            if (entry.name.startsWith(QLatin1Char('.')))
                continue;
            // Only files carry a size; entries of any other kind are dropped.
            if (entry.kind == RootedFolder::Kind::Folder)
                entries.append({entry.name, true});
            else if (entry.kind == RootedFolder::Kind::File)
                entries.append({entry.name, false, entry.size});
        }
        return entries;
    };
    co_return co_await runOnWorker(std::move(work));
}

QCoro::Task<std::optional<QByteArray>> IoFolderAccess::read(QString path)
{
    auto work = [folder = _folder, path = std::move(path)] { return folder.read(path); };
    co_return co_await runOnWorker(std::move(work));
}

QCoro::Task<void> IoFolderAccess::write(QString path, QByteArray bytes)
{
    auto work = [folder = _folder, path = std::move(path), bytes = std::move(bytes)] {
        // Empty parts are skipped, so both "a/b" and "a/b/" give "b".
        const QString name = path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
        folder.write(path, bytes, RootedFolder::temporaryName(name));
    };
    co_await runOnWorker(std::move(work));
}

QCoro::Task<void> IoFolderAccess::mkdir(QString path)
{
    auto work = [folder = _folder, path = std::move(path)] { folder.makeFolders(path); };
    co_await runOnWorker(std::move(work));
}

QCoro::Task<void> IoFolderAccess::remove(QString path)
{
    auto work = [folder = _folder, path = std::move(path)] { folder.remove(path, false); };
    co_await runOnWorker(std::move(work));
}

} // namespace quorvale
