#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace quorvale {

// Reads a whole file that the user chose, following links: only a regular file, and only up to
// maxBytes. A device, a pipe or a folder is refused at once, without waiting for data that may
// never end. Throws FileSystemError.
QByteArray readRegularFile(const QString &path, qint64 maxBytes);

// Writes all bytes to an open file and hands them to the system. Throws FileSystemError with the
// system's own reason (a full disk says so).
void writeAll(QFileDevice &file, const QByteArray &bytes);

// Writes all bytes to an open file, flushes them and waits until they are on the disk. Throws
// FileSystemError with the system's own reason (a full disk says so).
void writeDurably(QFileDevice &file, const QByteArray &bytes);

// The system's description of an errno value.
QString systemErrorText(int code);

} // namespace quorvale
