#pragma once

#include "channel/plugin_registrar.h"

#include <QPointer>
#include <QWindow>

namespace quorvale::host {

// Serves "quorvale/window": "setFullScreen" with {"fullScreen": bool} switches the main window and
// answers the state it is in afterwards. Linux desktops offer no full-screen menu item of their own.
class WindowPlugin : public QObject {
    Q_OBJECT
public:
    static inline const QString kChannel = QStringLiteral("quorvale/window");

    explicit WindowPlugin(QObject *parent = nullptr);
    static void registerWith(PluginRegistrar &registrar);
    static void setWindow(QWindow *window);

    void handle(const MethodCall &call, std::shared_ptr<MethodReply> reply);

private:
    static QPointer<QWindow> &window();
};

} // namespace quorvale::host
