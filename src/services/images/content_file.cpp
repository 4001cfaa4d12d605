#include "services/images/content_file.h"

#include "core/file_system_error.h"
#include "core/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quorvale::ContentFile {

namespace {

// Creates the folder of path and any missing above it. Gives the folders whose entries the creation
// changed (the parent of each folder created), which must reach the disk before a name within.
QStringList makeFolderOf(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QStringList changed;
    for (QString missing = folder; !QFileInfo::exists(missing);) {
        const QString parent = QFileInfo(missing).absolutePath();
        if (parent == missing)
            break;
        changed.append(parent);
        missing = parent;
    }
    if (changed.isEmpty())
        return changed;
    errno = 0;
    if (!QDir().mkpath(folder))
        throw FileSystemError(QStringLiteral("Cannot create folder"), folder,
                              errno ? systemErrorText(errno) : QStringLiteral("mkpath failed"));
    return changed;
}

// Opens a temporary file of this writer's own beside path, creating missing folders; it removes
// itself until told otherwise. False, opening nothing, when a file is at path already. `changed`
// gets the folders whose entries the creation of folders changed.
bool openBeside(QTemporaryFile &temporary, const QString &path, QStringList *changed = nullptr)
{
    if (QFileInfo::exists(path))
        return false;
    const QStringList created = makeFolderOf(path);
    if (changed)
        *changed += created;
    temporary.setFileTemplate(path + temporarySuffix);
    if (!temporary.open())
        throw FileSystemError(QStringLiteral("Cannot create file"), temporary.fileTemplate(), temporary.errorString());
    return true;
}

// The rename never replaces a file: another writer that got there first wrote the same bytes.
void place(const QString &temporary, const QString &path)
{
    if (QFile::rename(temporary, path))
        return;
    QFile::remove(temporary);
    if (!QFileInfo::exists(path))
        throw FileSystemError(QStringLiteral("Cannot rename file"), temporary, QStringLiteral("rename failed"));
}

// Waits until a file's bytes, or a folder's entries, are on the disk; gives the errno of a
// failure, 0 when they are. Only this file's writes are waited for, never other programs'.
int flushToDisk(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int result = ::fsync(descriptor);
    const int error = errno;
    ::close(descriptor);
    return result == 0 ? 0 : error;
}

// Flushes wait for the disk and hardly use a processor. On threads of their own they hold none of
// the pool that decodes the pictures. Many at once: the file system records the flushes that wait
// together in one go, where fewer at a time would make it record more often, holding up the
// writing of the next files each time.
struct FlushThreads : QThreadPool {
    FlushThreads() { setMaxThreadCount(32); }
};
Q_GLOBAL_STATIC(FlushThreads, flushThreads)

// Flushes every path at once and waits for all; throws FileSystemError for the first that failed.
void flushAll(const QStringList &paths)
{
    QThreadPool *pool = flushThreads();
    QList<QFuture<int>> flushes;
    flushes.reserve(paths.size());
    for (const QString &path : paths)
        flushes.append(QtConcurrent::run(pool, flushToDisk, path));
    int failed = -1;
    for (qsizetype i = 0; i < flushes.size(); ++i) {
        if (flushes[i].result() != 0 && failed < 0)
            failed = int(i);
    }
    if (failed >= 0)
        throw FileSystemError(QStringLiteral("Cannot write file"), paths[failed], systemErrorText(flushes[failed].result()));
}

} // namespace

void writeIfMissing(const QString &path, const QByteArray &bytes)
{
    QTemporaryFile temporary;
    QStringList folders;
    if (!openBeside(temporary, path, &folders))
        return;
    // Until the rename below, a failure leaves nothing: the temporary file removes itself.
    writeDurably(temporary, bytes);
    temporary.close();
    // QTemporaryFile would remove the file under its new name too, so the rename is our own.
    temporary.setAutoRemove(false);
    place(temporary.fileName(), path);
    // The new name, and the folders made for it, reach the disk before the caller records the
    // image: after a power loss a stored row must not name a file that is gone.
    folders.append(QFileInfo(path).absolutePath());
    flushAll(folders);
}

Batch::~Batch()
{
    for (const Written &file : std::as_const(_written))
        QFile::remove(file.temporary);
}

void Batch::write(const QString &path, const QByteArray &bytes)
{
    QTemporaryFile temporary;
    QStringList changed;
    if (!openBeside(temporary, path, &changed))
        return;
    writeAll(temporary, bytes);
    temporary.close();
    temporary.setAutoRemove(false);
    const std::lock_guard lock(_mutex);
    _written.append({temporary.fileName(), path});
    for (const QString &folder : std::as_const(changed))
        _changedFolders.insert(folder);
}

void Batch::commit()
{
    QList<Written> files;
    QSet<QString> folders;
    {
        const std::lock_guard lock(_mutex);
        files.swap(_written);
        folders.swap(_changedFolders);
    }
    if (files.isEmpty())
        return;
    qsizetype placed = 0;
    try {
        // The bytes first, then the names: no name ever stands for bytes not yet on the disk.
        QStringList temporaries;
        temporaries.reserve(files.size());
        for (const Written &file : std::as_const(files))
            temporaries.append(file.temporary);
        flushAll(temporaries);
        for (; placed < files.size(); ++placed) {
            place(files[placed].temporary, files[placed].path);
            // The folder above too: another writer may have made the file's folder and not flushed it.
            const QString folder = QFileInfo(files[placed].path).absolutePath();
            folders.insert(folder);
            folders.insert(QFileInfo(folder).absolutePath());
        }
        flushAll(QStringList(folders.cbegin(), folders.cend()));
    } catch (...) {
        for (qsizetype i = placed; i < files.size(); ++i)
            QFile::remove(files[i].temporary);
        throw;
    }
}

qsizetype Batch::pending() const
{
    const std::lock_guard lock(_mutex);
    return _written.size();
}

} // namespace quorvale::ContentFile
