#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace quorvale {

struct MethodCall {
    QString method;
    QVariantMap arguments;
};

// The three answers a handler can give. Values cross unchanged: this is one process, so an int stays
// an int, a double a double, bytes a QByteArray, a float vector a QList<float>, and null a null QVariant.
class MethodReply {
public:
    virtual ~MethodReply() = default;
    virtual void success(const QVariant &result = {}) = 0;
    virtual void error(const QString &code, const QString &message, const QVariant &details = {}) = 0;
    virtual void notImplemented() = 0;
};

// A handler may answer at once or later, from any thread; the answer reaches the caller on the main
// thread. Only the first answer counts.
using MethodHandler = std::function<void(const MethodCall &, std::shared_ptr<MethodReply>)>;

} // namespace quorvale
