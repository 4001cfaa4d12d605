#pragma once

#include "core/failure.h"

#include <QString>

#include <stdexcept>

namespace quorvale {

// A failed file operation (missing file, no permission, disk full), with the path and the
// system's own description.
class FileSystemError : public std::runtime_error, public Failure {
public:
    FileSystemError(const QString &operation, const QString &path, const QString &reason)
        : std::runtime_error(QStringLiteral("%1 \"%2\": %3").arg(operation, path, reason).toStdString())
        , Failure(FailureKind::files)
        , _path(path)
    {
    }

    const QString &path() const { return _path; }

private:
    QString _path;
};

} // namespace quorvale
