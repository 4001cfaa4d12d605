#pragma once

#include <QByteArray>
#include <QString>

namespace quorvale {

// Files whose name is the digest of their content: once present they are complete and never change.
namespace ContentFile {

// Writes bytes to path unless a file is already there. The bytes go to a temporary file of this
// writer's own beside the path (ending in ".tmp"), are flushed to the disk and then renamed into
// place, so the path holds either nothing or the complete file, and concurrent writers of the same
// path never share a temporary file. Missing parent folders are created. Throws FileSystemError.
void writeIfMissing(const QString &path, const QByteArray &bytes);

} // namespace ContentFile

} // namespace quorvale
