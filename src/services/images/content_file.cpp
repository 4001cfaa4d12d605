#include "services/images/content_file.h"

#include "core/file_system_error.h"
#include "core/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>

namespace quorvale::ContentFile {

void writeIfMissing(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo::exists(path))
        return;
    const QFileInfo target(path);
    errno = 0;
    if (!QDir().mkpath(target.absolutePath()))
        throw FileSystemError(QStringLiteral("Cannot create folder"), target.absolutePath(),
                              errno ? systemErrorText(errno) : QStringLiteral("mkpath failed"));

    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX.tmp"));
    if (!temporary.open())
        throw FileSystemError(QStringLiteral("Cannot create file"), temporary.fileTemplate(), temporary.errorString());
    // Until the rename below, a failure leaves nothing: the temporary file removes itself.
    writeDurably(temporary, bytes);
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
