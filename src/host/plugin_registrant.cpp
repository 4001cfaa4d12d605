#include "host/plugin_registrant.h"

#include "channel/plugin_registrar.h"
#include "channel/plugin_registry.h"
#include "host/window_plugin.h"
#include "quor_background/host/quor_background_plugin.h"
#include "quor_files/host/quor_files_plugin.h"
#include "quor_music_library/host/quor_music_library_plugin.h"
#include "quor_vision/host/quor_vision_plugin.h"

namespace quorvale::host {
namespace {

struct Registrant {
    const char *key;
    void (*registerWith)(PluginRegistrar &);
};

// Audio, file drop, file dialogs, secrets, the barcode scanner, the URL opener and the web view are
// Qt modules the library uses directly, so only our own plugins register here.
constexpr Registrant kRegistrants[] = {
    {"QuorBackgroundPlugin", &QuorBackgroundPlugin::registerWith},
    {"QuorFilesPlugin", &QuorFilesPlugin::registerWith},
    {"QuorMusicLibraryPlugin", &QuorMusicLibraryPlugin::registerWith},
    {"QuorVisionPlugin", &QuorVisionPlugin::registerWith},
    {"QuorvaleWindowPlugin", &WindowPlugin::registerWith},
};

} // namespace

void registerGeneratedPlugins(QObject *owner)
{
    for (const Registrant &entry : kRegistrants) {
        PluginRegistrar registrar(QString::fromLatin1(entry.key), owner);
        PluginRegistry::instance().addRegistrant(registrar.key());
        entry.registerWith(registrar);
    }
}

} // namespace quorvale::host
