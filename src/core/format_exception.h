#pragma once

#include "core/failure.h"

#include <QString>

#include <stdexcept>

namespace quorvale {

// Text that does not have the form a reader expects; carries the offending text for diagnostics.
class FormatException : public std::runtime_error, public Failure {
public:
    FormatException(const QString &message, QString source)
        : std::runtime_error(message.toStdString()), Failure(FailureKind::format), _message(message), _source(std::move(source))
    {
    }

    const QString &message() const { return _message; }
    const QString &source() const { return _source; }

private:
    QString _message;
    QString _source;
};

} // namespace quorvale
