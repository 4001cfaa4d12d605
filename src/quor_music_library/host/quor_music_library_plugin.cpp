#include "quor_music_library/host/quor_music_library_plugin.h"

namespace quorvale::host {

QuorMusicLibraryPlugin::QuorMusicLibraryPlugin(QObject *parent) : QObject(parent) {}

void QuorMusicLibraryPlugin::registerWith(PluginRegistrar &registrar)
{
    auto *plugin = new QuorMusicLibraryPlugin(registrar.owner());
    registrar.channel(kChannel).setMethodCallHandler(
        [plugin](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
            plugin->handle(call, std::move(reply));
        });
}

void QuorMusicLibraryPlugin::handle(const MethodCall &, std::shared_ptr<MethodReply> reply)
{
    reply->notImplemented();
}

} // namespace quorvale::host
