#pragma once

#include "app/platform/url_opener.h"
#include "channel/host_settings.h"
#include "channel/method_channel.h"
#include "channel/plugin_registry.h"
#include "quor_music_library/host/quor_music_library_plugin.h"

#include "support/await.h"
#include "support/local_file_server.h"
#include "support/music_files.h"
#include "support/qt_print.h"
#include "support/test_folder.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvale::test {

// Remembers the folders it was asked to show.
class RecordingUrlOpener final : public UrlOpener {
public:
    QList<QUrl> opened;
    QCoro::Task<bool> open(QUrl url) override
    {
        opened.append(url);
        co_return true;
    }
};

// One answer or event on the channel, in the order given: "answer inApp", "playback 123 true",
// "previewCompleted".
using ChannelLog = std::shared_ptr<QStringList>;

// A reply that writes the answer into the log the moment the plugin gives it.
class LoggingReply final : public MethodReply {
public:
    explicit LoggingReply(ChannelLog log) : _log(std::move(log)) {}
    void success(const QVariant &result) override { _log->append("answer " + result.toString()); }
    void error(const QString &code, const QString &message, const QVariant &) override
    {
        _log->append("error " + code + " " + message);
    }
    void notImplemented() override { _log->append("notImplemented"); }

private:
    ChannelLog _log;
};

// A music folder of generated, tagged WAV files that the desktop reports as the user's music
// folder, and a plugin over it whose calls back into the library are logged.
class MusicLibraryFixture : public ::testing::Test {
protected:
    static inline const QString kGranted = QStringLiteral("quor_music_library.granted");

    void SetUp() override
    {
        pointMusicFolderAt(musicPath());
        QDir().mkpath(musicPath());
        hostSettings().remove(kGranted);
        MethodChannel(host::QuorMusicLibraryPlugin::kChannel)
            .setMethodCallHandler([log = log](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
                QString entry = call.method;
                if (call.method == "playback")
                    entry += " " + call.arguments.value("trackId").toString() + " "
                        + (call.arguments.value("playing").toBool() ? "true" : "false");
                log->append(entry);
                reply->success();
            });
    }

    void TearDown() override
    {
        plugin.reset();
        PluginRegistry::instance().clear();
        hostSettings().remove(kGranted);
    }

    static QSettings hostSettings()
    {
        return QSettings(host::kHostSettingsOrganization, host::kHostSettingsApplication);
    }

    // The desktop's user folders file, as the tests' own configuration folder holds it.
    static void pointMusicFolderAt(const QString &path)
    {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QDir().mkpath(config);
        QFile dirs(config + "/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dirs.write("XDG_MUSIC_DIR=\"" + QFile::encodeName(path) + "\"\n");
    }

    QString musicPath() const { return folder.file("Music"); }

    QString addSong(const QString &relative, const SongTags &tags, int ms = 200)
    {
        const QString path = musicPath() + "/" + relative;
        EXPECT_TRUE(writeSong(path, tags, ms)) << relative.toStdString();
        return path;
    }

    // A fresh plugin, as after a restart; it serves the channel from now on.
    host::QuorMusicLibraryPlugin &startPlugin(QDBusConnection bus = QDBusConnection(QStringLiteral("quorvale-no-bus")))
    {
        plugin.reset();
        host::MusicLibraryPluginOptions options;
        options.urlOpener = opener;
        options.bus = std::move(bus);
        plugin = std::make_unique<host::QuorMusicLibraryPlugin>(std::move(options));
        HostChannel(host::QuorMusicLibraryPlugin::kChannel)
            .setMethodCallHandler([target = plugin.get()](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
                target->handle(call, std::move(reply));
            });
        return *plugin;
    }

    QVariant call(const QString &method, const QVariantMap &arguments = {})
    {
        return await(MethodChannel(host::QuorMusicLibraryPlugin::kChannel).invoke(method, arguments));
    }

    // Hands the call to the plugin with a reply that logs its answer beside the events.
    void callLogged(const QString &method, const QVariantMap &arguments = {})
    {
        plugin->handle({method, arguments}, std::make_shared<LoggingReply>(log));
    }

    // Runs the event loop until the log holds `count` entries.
    bool waitForLog(qsizetype count, int timeoutMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (log->size() < count && timer.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return log->size() >= count;
    }

    // The id the plugin gives the song at that path.
    static QString trackIdOf(const QString &path) { return host::readSong(QFileInfo(path).canonicalFilePath())->trackId(); }
    static QString albumIdOf(const QString &path) { return host::readSong(QFileInfo(path).canonicalFilePath())->albumIdText(); }

    TestFolder folder;
    ChannelLog log = std::make_shared<QStringList>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::unique_ptr<host::QuorMusicLibraryPlugin> plugin;
};

} // namespace quorvale::test
