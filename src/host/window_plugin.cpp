/*
 * Switches the main window in and out of full screen on request from a channel. registerWith
 * creates the plugin and routes the channel's calls to handle, which acts on the one window that
 * setWindow stored for all instances.
 */
#include "host/window_plugin.h"

namespace quorvale::host {

WindowPlugin::WindowPlugin(QObject *parent) : QObject(parent) {}

QPointer<QWindow> &WindowPlugin::window()
{
    // Becomes null by itself when the window is destroyed, so handle then answers no_window.
    static QPointer<QWindow> current;
    return current;
}

void WindowPlugin::setWindow(QWindow *target)
{
    window() = target;
}

void WindowPlugin::registerWith(PluginRegistrar &registrar)
{
    auto *plugin = new WindowPlugin(registrar.owner());
    registrar.channel(kChannel).setMethodCallHandler(
        [plugin](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
            plugin->handle(call, std::move(reply));
        });
}

void WindowPlugin::handle(const MethodCall &call, std::shared_ptr<MethodReply> reply)
{
    if (call.method != QLatin1String("setFullScreen")) {
        reply->notImplemented();
        return;
    }
    QWindow *target = window();
    if (!target) {
        reply->error(QStringLiteral("no_window"), QStringLiteral("No main window"));
        return;
    }
    // A missing argument reads as false and so leaves full screen.
    const bool wanted = call.arguments.value(QStringLiteral("fullScreen")).toBool();
    if (wanted)
        target->showFullScreen();
    else
        target->showNormal();
    reply->success(wanted);
}

} // namespace quorvale::host
