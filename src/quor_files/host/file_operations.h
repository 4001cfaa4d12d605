#pragma once

#include "core/rooted_folder.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace quorvale::host {

// The file operations of the channel "quor_files" below one root: "exists", "list", "read",
// "write", "mkdir" and "delete", answered as the channel's values. A file a cloud drive has not
// downloaded yet stands as ".<name>.icloud": it is listed under its name, and reading it fails
// like a missing file. Throws PosixError.
QVariant performFileOperation(const QString &method, const RootedFolder &folder, const QString &path,
                              const std::optional<QByteArray> &data);

// Whether the method is one of the file operations.
bool isFileOperation(const QString &method);

} // namespace quorvale::host
