#include "services/images/content_file.h"

#include "core/file_system_error.h"
#include "core/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quorvale::ContentFile {

namespace {

void makeFolderOf(const QString &path)
{
    const QFileInfo target(path);
    errno = 0;
    if (!QDir().mkpath(target.absolutePath()))
        throw FileSystemError(QStringLiteral("Cannot create folder"), target.absolutePath(),
                              errno ? systemErrorText(errno) : QStringLiteral("mkpath failed"));
}

// Opens a temporary file of this writer's own beside path, creating missing folders; it removes
// itself until told otherwise. False, opening nothing, when a file is at path already.
bool openBeside(QTemporaryFile &temporary, const QString &path)
{
    if (QFileInfo::exists(path))
        return false;
    makeFolderOf(path);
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

// Waits until everything written to the file system holding path is on the disk: one wait for a
// whole batch, where a flush per file would wait for the disk once per file.
void syncFileSystemOf(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw FileSystemError(QStringLiteral("Cannot write file"), path, systemErrorText(errno));
    const int result = ::syncfs(descriptor);
    const int error = errno;
    ::close(descriptor);
    if (result != 0)
        throw FileSystemError(QStringLiteral("Cannot write file"), path, systemErrorText(error));
}

} // namespace

void writeIfMissing(const QString &path, const QByteArray &bytes)
{
    QTemporaryFile temporary;
    if (!openBeside(temporary, path))
        return;
    // Until the rename below, a failure leaves nothing: the temporary file removes itself.
    writeDurably(temporary, bytes);
    temporary.close();
    // QTemporaryFile would remove the file under its new name too, so the rename is our own.
    temporary.setAutoRemove(false);
    place(temporary.fileName(), path);
}

Batch::~Batch()
{
    for (const Written &file : std::as_const(_written))
        QFile::remove(file.temporary);
}

void Batch::write(const QString &path, const QByteArray &bytes)
{
    QTemporaryFile temporary;
    if (!openBeside(temporary, path))
        return;
    writeAll(temporary, bytes);
    // Only a hint to start writing now, so the commit finds the bytes mostly written already.
    ::sync_file_range(temporary.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    temporary.close();
    temporary.setAutoRemove(false);
    const std::lock_guard lock(_mutex);
    _written.append({temporary.fileName(), path});
}

void Batch::commit()
{
    QList<Written> files;
    {
        const std::lock_guard lock(_mutex);
        files.swap(_written);
    }
    if (files.isEmpty())
        return;
    qsizetype placed = 0;
    try {
        // The bytes first, then the names: no name ever stands for bytes not yet on the disk.
        syncFileSystemOf(files.constFirst().temporary);
        for (; placed < files.size(); ++placed)
            place(files[placed].temporary, files[placed].path);
        syncFileSystemOf(files.constFirst().path);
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
