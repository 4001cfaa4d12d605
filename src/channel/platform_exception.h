#pragma once

#include "core/failure.h"

#include <QString>
#include <QVariant>

#include <exception>

namespace quorvale {

// A channel call that the other side answered with an error: a short code, a message ready to show,
// optional details.
class PlatformException : public std::exception, public Failure {
public:
    PlatformException(QString code, QString message, QVariant details = {});

    const QString &code() const { return _code; }
    const QString &message() const { return _message; }
    const QVariant &details() const { return _details; }
    const char *what() const noexcept override { return _what.constData(); }
    // The other side's message is the one meant for the user.
    QString userText() const override { return _message; }

private:
    QString _code;
    QString _message;
    QVariant _details;
    QByteArray _what;
};

// Nobody serves the channel, or its handler does not know the method. Callers that can live
// without a native feature catch this one and carry on.
class MissingPluginException : public std::exception, public Failure {
public:
    MissingPluginException(QString channel, QString method);

    const QString &channel() const { return _channel; }
    const QString &method() const { return _method; }
    const char *what() const noexcept override { return _what.constData(); }

private:
    QString _channel;
    QString _method;
    QByteArray _what;
};

} // namespace quorvale
