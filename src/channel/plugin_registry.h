#pragma once

#include "channel/method_call.h"

#include <QCoroTask>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>

namespace quorvale {

// The in-process meeting point of the library and the host. The host's plugins serve channels
// ("quor_vision", ...); the library may serve channels of its own that the host calls back
// ("playback", "previewCompleted" on "quor_music_library"). Each direction has its own table.
class PluginRegistry : public QObject {
    Q_OBJECT
public:
    enum class Side { Host, Library };

    static PluginRegistry &instance();

    void setHandler(Side side, const QString &channel, MethodHandler handler);
    void removeHandler(Side side, const QString &channel);
    bool hasHandler(Side side, const QString &channel) const;

    // Keys under which plugins registered, in registration order.
    void addRegistrant(const QString &key);
    QStringList registrants() const;
    void clear();

    // Calls the handler on the given side. Throws PlatformException for an error answer and
    // MissingPluginException for a channel without handler or a not-implemented answer.
    QCoro::Task<QVariant> invoke(Side side, QString channel, QString method, QVariantMap arguments);

private:
    PluginRegistry() = default;
    MethodHandler handler(Side side, const QString &channel) const;

    mutable QMutex _mutex;
    QHash<QString, MethodHandler> _host;
    QHash<QString, MethodHandler> _library;
    QStringList _registrants;
};

} // namespace quorvale
