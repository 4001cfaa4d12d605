#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace quorvale {

// What kind of refusal an online failure is; callers decide by these (a run stops as offline,
// rate-limited or unauthorised). The catalogue clients set at most one.
struct MetadataFlags {
    bool unauthorized = false; // credentials missing, invalid or refused
    bool rateLimited = false;  // the service's request limit is reached or it is busy
    bool offline = false;      // the service could not be reached over the network
};

// The failure of an online catalogue call. `message` is localised and shown to the user as it is;
// without a flag it is a plain service error (not found, unexpected status, unusable answer).
class MetadataException : public std::exception, public Failure {
public:
    explicit MetadataException(QString message, MetadataFlags flags = {})
        : Failure(FailureKind::catalogue), _message(std::move(message)), _utf8(_message.toUtf8()), _flags(flags)
    {
    }

    const QString &message() const { return _message; }
    bool unauthorized() const { return _flags.unauthorized; }
    bool rateLimited() const { return _flags.rateLimited; }
    bool offline() const { return _flags.offline; }
    MetadataFlags flags() const { return _flags; }

    const char *what() const noexcept override { return _utf8.constData(); }
    QString userText() const override { return _message; }

private:
    QString _message;
    QByteArray _utf8;
    MetadataFlags _flags;
};

} // namespace quorvale
