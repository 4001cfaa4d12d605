#include "core/regular_file.h"

#include "core/file_system_error.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvale {

namespace {

// The device's own description when it has one, else errno's (fsync and friends leave the
// device's text at "Unknown error").
QString failureText(const QFileDevice &file, int code)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return systemErrorText(code);
}

} // namespace

QString systemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray readRegularFile(const QString &path, qint64 maxBytes)
{
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        throw FileSystemError(QStringLiteral("Cannot open file"), path, systemErrorText(errno));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileSystemError(QStringLiteral("Cannot open file"), path, file.errorString());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw FileSystemError(QStringLiteral("Cannot read file"), path, systemErrorText(errno));
    const auto tooLarge = [&] {
        return FileSystemError(QStringLiteral("Cannot read file"), path,
                               QStringLiteral("larger than %1 bytes").arg(maxBytes));
    };
    if (!S_ISREG(info.st_mode))
        throw FileSystemError(QStringLiteral("Cannot read file"), path, QStringLiteral("not a regular file"));
    if (info.st_size > maxBytes)
        throw tooLarge();
    // One byte more than allowed tells a file that grew since it was measured.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileSystemError(QStringLiteral("Cannot read file"), path, file.errorString());
    if (bytes.size() > maxBytes)
        throw tooLarge();
    return bytes;
}

void writeAll(QFileDevice &file, const QByteArray &bytes)
{
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw FileSystemError(QStringLiteral("Cannot write file"), file.fileName(), failureText(file, errno));
}

void writeDurably(QFileDevice &file, const QByteArray &bytes)
{
    writeAll(file, bytes);
    if (::fsync(file.handle()) != 0)
        throw FileSystemError(QStringLiteral("Cannot write file"), file.fileName(), systemErrorText(errno));
}

} // namespace quorvale
