/*
 * Runs the cover camera against a scripted host on the quor_vision channel, and the camera list
 * watch against a scripted list of answers. The fixture joins three parts: the fake host, which
 * answers and logs each call, the remembered camera id, which the camera reads and writes through
 * two coroutines, and a temporary folder for pictures. A test sets feeds or failures first, then
 * drives the camera, and finally compares the host's log with what the camera reports. Host errors
 * have to come out as CoverCameraException with a text in the interface language.
 */
#include "app/camera/camera_list_watch.h"
#include "app/camera/cover_camera.h"
#include "channel/method_channel.h"
#include "channel/plugin_registry.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include "support/await.h"
#include "support/test_folder.h"
#include "support/wait_until.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// The host's camera as a script: each start of a device id answers its feed or its error (an
// absent or unknown id opens "default"); every call is noted.
class FakeCameraHost {
public:
    FakeCameraHost()
    {
        HostChannel(QStringLiteral("quor_vision"))
            .setMethodCallHandler([this](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
                // The id is added only when the argument was sent, so a bare "cameraStart" in the
                // log proves that the camera asked for no particular device.
                calls.append(call.method + (call.arguments.contains("deviceId")
                                                ? ":" + call.arguments.value("deviceId").toString()
                                                : QString()));
                answer(call, *reply);
            });
    }
    // The registry is shared by the whole process, so the handler, which holds a pointer to this
    // object, must not stay behind.
    ~FakeCameraHost() { PluginRegistry::instance().removeHandler(PluginRegistry::Side::Host, "quor_vision"); }

    void answer(const MethodCall &call, MethodReply &reply)
    {
        if (call.method == "cameraStart") {
            QString id = call.arguments.value("deviceId").toString();
            // An id with a scripted failure counts as known. Otherwise "c" in the switching test
            // would quietly open the default camera.
            if (!feeds.contains(id) && !failures.contains(id))
                id = "default";
            // Failures are looked up before feeds, so a test can break "default" without removing
            // its feed.
            if (failures.contains(id))
                return reply.error(failures[id].first, failures[id].second);
            return reply.success(feeds.value(id));
        }
        if (call.method == "cameraTakePicture") {
            if (pictureFailure)
                return reply.error(pictureFailure->first, pictureFailure->second);
            // Only pictures that succeed are listed, because the scripted failure has already
            // returned above.
            pictures.append(call.arguments.value("outPath").toString());
            return reply.success(QVariantMap{{"path", call.arguments.value("outPath")}, {"width", 4}, {"height", 3}});
        }
        if (call.method == "cameraStop") {
            if (stopFails)
                return reply.error("camera_error", "stop failed");
            return reply.success();
        }
        if (call.method == "cameraList") {
            if (listFails)
                return reply.error("camera_error", "list failed");
            return reply.success(list);
        }
        reply.notImplemented();
    }

    static QVariantMap feed(const QString &id, int width = 1920, int height = 1080)
    {
        return {{"textureId", qint64(7)}, {"width", width}, {"height", height}, {"deviceId", id}};
    }

    QHash<QString, QVariantMap> feeds{{"default", feed("default")}};
    QHash<QString, std::pair<QString, QString>> failures;
    std::optional<std::pair<QString, QString>> pictureFailure;
    bool stopFails = false;
    bool listFails = false;
    QVariantList list;
    QStringList calls;
    QStringList pictures;
};

// Stands for the stored camera id. The camera's coroutines hold it by reference, so it has to
// outlive every camera made from it.
struct Remembered {
    std::optional<QString> value;
    bool readerFails = false;
    bool writerFails = false;
    QStringList written;
};

std::unique_ptr<LinuxCoverCamera> makeCamera(const QString &tempDir, Remembered &remembered)
{
    return std::make_unique<LinuxCoverCamera>(
        tempDir,
        [&remembered]() -> QCoro::Task<std::optional<QString>> {
            if (remembered.readerFails)
                throw std::runtime_error("unreadable");
            co_return remembered.value;
        },
        [&remembered](QString id) -> QCoro::Task<void> {
            if (remembered.writerFails)
                throw std::runtime_error("unwritable");
            remembered.written.append(id);
            remembered.value = id;
            co_return;
        });
}

// Gives the message of the expected exception, or a fixed text when none came, so a failed
// comparison shows what happened. Other exception types pass through to the test.
QString failureOf(QCoro::Task<void> &&task)
{
    try {
        await(std::move(task));
    } catch (const CoverCameraException &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

// The camera is declared last: the host already answers when it is built, and it is destroyed
// first, while the host and the remembered id still exist.
class CoverCameraTest : public ::testing::Test {
protected:
    FakeCameraHost host;
    Remembered remembered;
    TestFolder folder;
    std::unique_ptr<LinuxCoverCamera> camera = makeCamera(folder.path(), remembered);
};

TEST_F(CoverCameraTest, StartsOnTheRememberedCameraAndReportsItsFeed)
{
    EXPECT_EQ(camera->aspectRatio(), 16.0 / 9.0) << "before the start";
    EXPECT_EQ(camera->previewId(), -1);
    EXPECT_FALSE(camera->hasTorch());
    // A portrait feed, so the ratio must come from the host's numbers: 1080 / 1920 = 0.5625, and
    // not the 16:9 assumed before the start.
    host.feeds["b"] = FakeCameraHost::feed("b", 1080, 1920);
    remembered.value = "b";
    await(camera->initialize());
    EXPECT_EQ(host.calls, QStringList({"cameraStart:b"}));
    EXPECT_EQ(camera->cameraId(), std::optional<QString>("b"));
    EXPECT_EQ(camera->aspectRatio(), 0.5625);
    EXPECT_EQ(camera->previewId(), 7);

    // A remembered camera that is gone is no error: the host opens its default.
    remembered.value = "gone";
    auto other = makeCamera(folder.path(), remembered);
    await(other->initialize());
    EXPECT_EQ(other->cameraId(), std::optional<QString>("default"));
    EXPECT_EQ(other->aspectRatio(), 1.7777777777777777);

    remembered.readerFails = true;
    auto third = makeCamera(folder.path(), remembered);
    await(third->initialize());
    EXPECT_EQ(host.calls.last(), "cameraStart") << "a failing reader counts as none";

    // A height of zero cannot be divided by, so the ratio stays at 16:9.
    host.feeds["default"]["height"] = 0;
    auto flat = makeCamera(folder.path(), remembered);
    await(flat->initialize());
    EXPECT_EQ(flat->aspectRatio(), 16.0 / 9.0);
}

TEST_F(CoverCameraTest, HostErrorsBecomeMessagesInTheInterfaceLanguage)
{
    const AppLocalizations &l10n = currentL10n();
    struct Case {
        std::pair<QString, QString> error;
        QString message;
    };
    // The first two codes have texts of their own, which ignore the host's message. Any other code
    // puts the message into the general text, or the code itself when the message is empty, as for
    // "odd_code".
    const QList<Case> cases{
        {{"camera_denied", "Camera access denied"}, l10n.cameraAccessDenied()},
        {{"camera_not_found", "No camera found"}, l10n.cameraNotFound()},
        {{"camera_error", "The camera delivers no picture"}, l10n.cameraUnavailable("The camera delivers no picture")},
        {{"odd_code", ""}, l10n.cameraUnavailable("odd_code")},
    };
    for (const Case &c : cases) {
        host.failures["default"] = c.error;
        EXPECT_EQ(failureOf(makeCamera(folder.path(), remembered)->initialize()), c.message);
    }
    PluginRegistry::instance().removeHandler(PluginRegistry::Side::Host, "quor_vision");
    EXPECT_EQ(failureOf(camera->initialize()), l10n.cameraNotFound()) << "no vision plugin at all";
}

TEST_F(CoverCameraTest, SwitchingFallsBackToThePreviousCameraAndRemembersOnlySuccess)
{
    host.feeds["a"] = FakeCameraHost::feed("a");
    host.feeds["b"] = FakeCameraHost::feed("b", 1280, 960);
    host.failures["c"] = {"camera_error", "busy"};
    remembered.value = "a";
    await(camera->initialize());

    host.calls.clear();
    await(camera->switchCamera("a"));
    EXPECT_TRUE(host.calls.isEmpty()) << "the current camera makes no call";

    EXPECT_EQ(failureOf(camera->switchCamera("c")), currentL10n().cameraUnavailable("busy"));
    // The old camera is stopped before the new one is tried, so after the failure it has to be
    // started again. The caller still gets the error of "c".
    EXPECT_EQ(host.calls, QStringList({"cameraStop", "cameraStart:c", "cameraStart:a"}));
    EXPECT_EQ(camera->cameraId(), std::optional<QString>("a"));
    EXPECT_TRUE(remembered.written.isEmpty());

    // The id the host reports is remembered, whatever was asked for.
    host.feeds["b2"] = FakeCameraHost::feed("b");
    await(camera->switchCamera("b2"));
    EXPECT_EQ(remembered.written, QStringList({"b"}));
    // The feed for "b2" is 1920 x 1080, while the one stored under "b" is 1280 x 960. A ratio of
    // 16:9 therefore shows that "b2" was opened, although "b" is the id reported.
    EXPECT_EQ(camera->aspectRatio(), 16.0 / 9.0);

    // A failing writer and a failing stop change nothing for the caller.
    remembered.writerFails = true;
    host.stopFails = true;
    await(camera->switchCamera("a"));
    EXPECT_EQ(camera->cameraId(), std::optional<QString>("a"));
    // The switch to "a" worked but could not be stored, so the list still ends with "b".
    EXPECT_EQ(remembered.written, QStringList({"b"}));
    await(camera->dispose());
    EXPECT_EQ(camera->previewId(), -1);
}

TEST_F(CoverCameraTest, PicturesAreNamedByTimeAndCounterInTheCameraFolder)
{
    // Called on the spot because failureOf() takes only tasks without a value. An empty string
    // means that nothing was thrown.
    EXPECT_EQ(QString::fromStdString([&] {
                  try {
                      await(camera->takePicture());
                  } catch (const CoverCameraException &e) {
                      return e.message().toStdString();
                  }
                  return std::string();
              }()),
              currentL10n().cameraNotReady());
    await(camera->initialize());
    const QString first = await(camera->takePicture());
    const QString second = await(camera->takePicture());
    // The folder is escaped, as its path may hold characters with a meaning in a pattern. The
    // counter is captured, and a name that does not match gives an empty capture, so the checks
    // below test the whole shape too.
    const QRegularExpression name(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(folder.path() + "/camera/cam_") + "\\d{16}_(\\d+)\\.jpg"));
    EXPECT_EQ(name.match(first).captured(1), "0");
    EXPECT_EQ(name.match(second).captured(1), "1");
    EXPECT_NE(first, second);
    EXPECT_TRUE(QDir(folder.path() + "/camera").exists());

    host.pictureFailure = std::make_pair(QStringLiteral("vision_error"), QString());
    try {
        await(camera->takePicture());
        ADD_FAILURE();
    } catch (const CoverCameraException &e) {
        EXPECT_EQ(e.message(), currentL10n().cameraUnavailable("vision_error"));
    }
    // The failed attempt left no entry, so the last picture is still the second one.
    EXPECT_TRUE(host.pictures.last().endsWith("_1.jpg"));
}

TEST_F(CoverCameraTest, TheBrightnessStreamStaysEmptyAndTheTorchDoesNothing)
{
    QSignalSpy readings(camera.get(), &CoverCamera::brightness);
    await(camera->initialize());
    const int calls = int(host.calls.size());
    await(camera->setTorch(true));
    EXPECT_EQ(host.calls.size(), calls);
    EXPECT_EQ(readings.count(), 0);
}

TEST(CameraListWatchTest, ListsAtOnceThenOnlyChangesAreEmitted)
{
    // Read in order: the first list, no change, a new camera, no change, a new name, no change.
    // That makes two signals, as the first list is not announced as a change.
    QList<QList<CameraDevice>> answers{{}, {}, {{"a", "A"}}, {{"a", "A"}}, {{"a", "A2"}}, {{"a", "A2"}}};
    int asked = 0;
    CameraListWatch watch(
        [&]() -> QCoro::Task<QList<CameraDevice>> { co_return answers.value(std::min(asked++, int(answers.size()) - 1)); },
        std::chrono::milliseconds(5));
    QSignalSpy changed(&watch, &CameraListWatch::changed);
    EXPECT_TRUE(watch.listed()) << "the first check runs at once";
    EXPECT_TRUE(watch.cameras().isEmpty());
    // Eight questions for six answers: the index is capped at the last one, so the final list
    // comes back several times and must not be emitted again.
    ASSERT_TRUE(waitUntil([&] { return asked >= 8; }));
    EXPECT_EQ(changed.count(), 2) << "after the first list: the new camera, then its new name";
    EXPECT_EQ(watch.cameras(), QList<CameraDevice>({{"a", "A2"}}));
    // One line per camera with id and name, so a new name alone is enough to make two lists
    // differ.
    EXPECT_EQ(CameraListWatch::signature({{"a", "A"}, {"b", "B"}}), "a|A\nb|B");
}

} // namespace
