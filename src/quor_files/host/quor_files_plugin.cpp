#include "quor_files/host/quor_files_plugin.h"

namespace quorvale::host {

QuorFilesPlugin::QuorFilesPlugin(QObject *parent) : QObject(parent) {}

void QuorFilesPlugin::registerWith(PluginRegistrar &registrar)
{
    auto *plugin = new QuorFilesPlugin(registrar.owner());
    registrar.channel(kChannel).setMethodCallHandler(
        [plugin](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
            plugin->handle(call, std::move(reply));
        });
}

void QuorFilesPlugin::handle(const MethodCall &, std::shared_ptr<MethodReply> reply)
{
    reply->notImplemented();
}

} // namespace quorvale::host
