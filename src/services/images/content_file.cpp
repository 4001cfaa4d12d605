#include "services/images/content_file.h"

#include "core/file_system_error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

namespace quorvale::ContentFile {

void writeIfMissing(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo::exists(path))
        return;
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw FileSystemError(QStringLiteral("Cannot create folder"), target.absolutePath(), QStringLiteral("mkpath failed"));

    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX.tmp"));
    if (!temporary.open())
        throw FileSystemError(QStringLiteral("Cannot create file"), temporary.fileTemplate(), temporary.errorString());
    if (temporary.write(bytes) != bytes.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        throw FileSystemError(QStringLiteral("Cannot write file"), temporary.fileName(), temporary.errorString());
    temporary.close();
    // QTemporaryFile would remove the file under its new name too, so the rename is our own.
    temporary.setAutoRemove(false);
    const QString temporaryName = temporary.fileName();
    // The rename never replaces a file: another writer that got there first wrote the same bytes.
    if (!QFile::rename(temporaryName, path)) {
        QFile::remove(temporaryName);
        if (!QFileInfo::exists(path))
            throw FileSystemError(QStringLiteral("Cannot rename file"), temporaryName, QStringLiteral("rename failed"));
    }
}

} // namespace quorvale::ContentFile
