#include "quor_background/host/quor_background_plugin.h"

namespace quorvale::host {

QuorBackgroundPlugin::QuorBackgroundPlugin(QObject *parent) : QObject(parent) {}

void QuorBackgroundPlugin::registerWith(PluginRegistrar &registrar)
{
    auto *plugin = new QuorBackgroundPlugin(registrar.owner());
    registrar.channel(kChannel).setMethodCallHandler(
        [plugin](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
            plugin->handle(call, std::move(reply));
        });
}

void QuorBackgroundPlugin::handle(const MethodCall &, std::shared_ptr<MethodReply> reply)
{
    reply->notImplemented();
}

} // namespace quorvale::host
