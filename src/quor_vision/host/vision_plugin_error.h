#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace quorvale::host {

// A failure the vision plugin recognises, answered with its own code and message. Anything else
// thrown by an analysis is answered as "vision_error" with the exception's text.
class VisionPluginError : public std::exception, public Failure {
public:
    VisionPluginError(QString code, QString message)
        : Failure(FailureKind::scan), _code(std::move(code)), _message(std::move(message)), _what(_message.toUtf8())
    {
    }

    const QString &code() const { return _code; }
    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _what.constData(); }

private:
    QString _code;
    QString _message;
    QByteArray _what;
};

} // namespace quorvale::host
