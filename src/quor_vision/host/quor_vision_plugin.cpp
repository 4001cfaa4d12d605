#include "quor_vision/host/quor_vision_plugin.h"

namespace quorvale::host {

QuorVisionPlugin::QuorVisionPlugin(QObject *parent) : QObject(parent) {}

void QuorVisionPlugin::registerWith(PluginRegistrar &registrar)
{
    auto *plugin = new QuorVisionPlugin(registrar.owner());
    registrar.channel(kChannel).setMethodCallHandler(
        [plugin](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
            plugin->handle(call, std::move(reply));
        });
}

void QuorVisionPlugin::handle(const MethodCall &, std::shared_ptr<MethodReply> reply)
{
    reply->notImplemented();
}

} // namespace quorvale::host
