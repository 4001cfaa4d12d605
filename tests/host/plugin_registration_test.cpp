#include "channel/method_channel.h"
#include "channel/plugin_registry.h"
#include "host/plugin_registrant.h"

#include "support/await.h"

#include <gtest/gtest.h>

using namespace quorvale;

TEST(PluginRegistration, RegistersOwnPluginsInTheirFixedOrder)
{
    PluginRegistry::instance().clear();
    QObject owner;
    host::registerGeneratedPlugins(&owner);
    EXPECT_EQ(PluginRegistry::instance().registrants(),
              QStringList({"QuorBackgroundPlugin", "QuorFilesPlugin", "QuorMusicLibraryPlugin",
                           "QuorVisionPlugin", "QuorvaleWindowPlugin"}));
    for (const char *channel :
         {"quor_background", "quor_files", "quor_music_library", "quor_vision", "quorvale/window"})
        EXPECT_TRUE(PluginRegistry::instance().hasHandler(PluginRegistry::Side::Host, channel)) << channel;

    // A method the window plugin does not know is a missing plugin for the caller.
    EXPECT_THROW(test::await(MethodChannel("quorvale/window").invoke("maximise")), MissingPluginException);
    // Without a main window the full-screen request is an error the caller can show or ignore.
    EXPECT_THROW(test::await(MethodChannel("quorvale/window").invoke("setFullScreen", {{"fullScreen", true}})),
                 PlatformException);
    PluginRegistry::instance().clear();
}
