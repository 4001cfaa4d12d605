#pragma once

#include "channel/method_call.h"
#include "channel/platform_exception.h"

#include <QCoroTask>

namespace quorvale {

// The library's end of a named channel: calls go to the host's plugin, and a handler set here
// answers the host's calls back into the library.
class MethodChannel {
public:
    explicit MethodChannel(QString name);

    const QString &name() const { return _name; }

    QCoro::Task<QVariant> invoke(QString method, QVariantMap arguments = {}) const;
    void setMethodCallHandler(MethodHandler handler) const;

private:
    QString _name;
};

// The host's end of a named channel, handed to a plugin when it registers.
class HostChannel {
public:
    explicit HostChannel(QString name);

    const QString &name() const { return _name; }

    void setMethodCallHandler(MethodHandler handler) const;
    QCoro::Task<QVariant> invokeLibrary(QString method, QVariantMap arguments = {}) const;

private:
    QString _name;
};

} // namespace quorvale
