/*
 * Runs the plugin's camera calls against synthetic cameras, from listing and starting to taking a
 * picture and stopping. A start opens a source and is answered after its first frame, or with an
 * error if none comes in time; from then on the newest frame is available under the returned
 * texture id and is what a picture is written from. There is one session at a time: a stop or
 * another start ends it, even while its start is still waiting. Tests that need such a waiting
 * start keep the pending task and await it later.
 */
#include "vision_channel.h"

#include "app/camera/qt_camera_system.h"
#include "channel/frame_registry.h"
#include "support/synthetic_camera.h"

#include <QImageReader>

using namespace quorvale;
using namespace quorvale::test;

namespace {

using ChannelFailure = std::pair<QString, QString>;

// The answer to a start that ended before its first frame, whether by the time limit, by a stop or
// by a newer start.
const ChannelFailure kNoPicture{"camera_error", "The camera delivers no picture"};
// The answer to a picture request without a session; a request without outPath gets it too, even
// while the camera runs.
const ChannelFailure kNotRunning{"camera_error", "The camera is not running"};

// The size is the one the camera's frames have, which lets a test tell from an answer which camera
// delivered.
SyntheticCameraSystem::Camera camera(const QString &id, bool isDefault, QSize size = {320, 180})
{
    return {{id, QStringLiteral("Camera ") + id, isDefault}, size, false, false, {}};
}

class CoverCameraSessionTest : public VisionChannelTest {
protected:
    void SetUp() override
    {
        // The base class has to set up first, because plugin() searches the children of owner().
        // The synthetic cameras are in place even earlier, as members are built before SetUp runs.
        VisionChannelTest::SetUp();
        // No test waits the 8 s a real camera is given.
        plugin()->setNoPictureLimit(std::chrono::milliseconds(150));
    }

    host::QuorVisionPlugin *plugin() const { return owner()->findChild<host::QuorVisionPlugin *>(); }

    // Hands back the pending call without waiting for it, so that a test can send other calls
    // while the start waits for a frame.
    static QCoro::Task<QVariant> startCall(const QVariantMap &arguments = {})
    {
        return MethodChannel(host::QuorVisionPlugin::kChannel).invoke(QStringLiteral("cameraStart"), arguments);
    }

    static ChannelFailure failureOf(QCoro::Task<QVariant> &&pending)
    {
        // Other exception types pass through and fail the test by themselves.
        try {
            await(std::move(pending));
        } catch (const PlatformException &e) {
            return {e.code(), e.message()};
        }
        // Records the failure but lets the test go on; the empty pair then also fails the caller's
        // comparison.
        ADD_FAILURE() << "the call did not fail";
        return {};
    }

    // Has to stand before the override, which is built from it; members are initialised in the
    // order of their declaration.
    std::shared_ptr<SyntheticCameraSystem> cameras = std::make_shared<SyntheticCameraSystem>();
    CameraSystemOverride installed{cameras};
};

TEST_F(CoverCameraSessionTest, WithoutCamerasTheListIsEmptyAndAStartFindsNone)
{
    EXPECT_EQ(call("cameraList"), QVariant(QVariantList()));
    EXPECT_EQ(failure("cameraStart", {}), ChannelFailure("camera_not_found", "No camera found"));
    EXPECT_EQ(failure("cameraTakePicture", {{"outPath", folder.file("a.jpg")}}), kNotRunning);
    // Stopping without a session is no error and answers null like any other stop.
    EXPECT_TRUE(call("cameraStop").isNull());

    // The system's own cameras, as a machine without any (the build machines) sees them.
    CameraSystemOverride system(std::make_shared<QtCameraSystem>());
    // The checks with synthetic cameras have already run at this point, so a machine with a camera
    // skips just the remaining ones.
    if (!CameraSystem::current()->cameras().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    EXPECT_EQ(call("cameraList"), QVariant(QVariantList()));
    EXPECT_EQ(failure("cameraStart", {}), ChannelFailure("camera_not_found", "No camera found"));
}

TEST_F(CoverCameraSessionTest, TheStartIsAnsweredAfterTheFirstFrameWithItsSize)
{
    // The default camera stands second and has its own size, so opening simply the first one would
    // show in the answer.
    cameras->cameraList = {camera("a", false, {640, 360}), camera("b", true, {1280, 720})};
    const QVariantList expectedList{
        QVariantMap{{"id", "a"}, {"name", "Camera a"}, {"isDefault", false}},
        QVariantMap{{"id", "b"}, {"name", "Camera b"}, {"isDefault", true}},
    };
    EXPECT_EQ(call("cameraList").toList(), expectedList);

    const QVariantMap answer = call("cameraStart").toMap();
    EXPECT_EQ(answer.value("width"), QVariant(1280));
    EXPECT_EQ(answer.value("height"), QVariant(720));
    EXPECT_EQ(answer.value("deviceId"), QVariant(QStringLiteral("b")));
    const qint64 id = answer.value("textureId").toLongLong();
    // toLongLong() above would convert other number types as well, so the type itself is checked
    // here.
    EXPECT_EQ(answer.value("textureId").typeId(), QMetaType::LongLong);
    EXPECT_TRUE(FrameRegistry::instance().contains(id));
    // The start is answered after the first frame, so a frame must be there already without any
    // further waiting.
    EXPECT_EQ(FrameRegistry::instance().newest(id).size(), QSize(1280, 720));

    EXPECT_TRUE(call("cameraStop").isNull());
    EXPECT_FALSE(FrameRegistry::instance().contains(id)) << "the frame id is released";
    EXPECT_TRUE(call("cameraStop").isNull());
}

TEST_F(CoverCameraSessionTest, TheAskedCameraElseTheDefaultElseTheFirstIsOpened)
{
    struct Case {
        const char *name;
        QList<SyntheticCameraSystem::Camera> cameras;
        QVariantMap arguments;
        QString opened;
    };
    const QList<Case> cases{
        {"asked", {camera("a", true), camera("b", false)}, {{"deviceId", "b"}}, "b"},
        {"gone, so the default", {camera("a", false), camera("b", true)}, {{"deviceId", "x"}}, "b"},
        {"no default, so the first", {camera("a", false), camera("b", false)}, {{"deviceId", "x"}}, "a"},
        {"not a text counts as absent", {camera("a", false), camera("b", true)}, {{"deviceId", 2}}, "b"},
    };
    // No stop between the cases: each start replaces the session of the one before it.
    for (const Case &c : cases) {
        cameras->cameraList = c.cameras;
        EXPECT_EQ(call("cameraStart", c.arguments).toMap().value("deviceId").toString(), c.opened) << c.name;
    }
    call("cameraStop");
}

TEST_F(CoverCameraSessionTest, ACameraWithoutPicturesFailsAndIsForgotten)
{
    cameras->cameraList = {camera("a", true)};
    // A silent camera opens but sends no frame, so the start runs into the limit of 150 ms.
    cameras->cameraList[0].silent = true;
    auto start = startCall();
    // Asked while the start waits for its first frame.
    EXPECT_EQ(failure("cameraTakePicture", {{"outPath", folder.file("early.jpg")}}),
              ChannelFailure("camera_error", "The camera has no picture yet"));
    EXPECT_EQ(failureOf(std::move(start)), kNoPicture);
    // The message changes from no picture yet to not running, which shows that the failed start
    // left no session behind.
    EXPECT_EQ(failure("cameraTakePicture", {{"outPath", folder.file("late.jpg")}}), kNotRunning);

    cameras->cameraList[0].silent = false;
    // A refused camera has its own error code, so a caller can tell it from one that sends
    // nothing.
    cameras->cameraList[0].denied = true;
    EXPECT_EQ(failure("cameraStart", {}), ChannelFailure("camera_denied", "Camera access denied"));
}

TEST_F(CoverCameraSessionTest, AStopDuringTheStartEndsItWithTheNoPictureError)
{
    cameras->cameraList = {camera("a", true)};
    cameras->interval = 60'000; // the first frame would come only much later
    auto start = startCall();
    EXPECT_TRUE(call("cameraStop").isNull());
    // Running into the time limit would give the start the same error as the stop does, so the
    // refused frame is what shows that the stop closed the source.
    EXPECT_FALSE(cameras->sendFrame(syntheticCameraPicture({320, 180}))) << "the source is closed";
    EXPECT_EQ(failureOf(std::move(start)), kNoPicture);
    EXPECT_EQ(failure("cameraTakePicture", {{"outPath", folder.file("a.jpg")}}), kNotRunning);
}

TEST_F(CoverCameraSessionTest, ASecondStartStopsTheFirstAndKeepsRunning)
{
    cameras->cameraList = {camera("a", true), camera("b", false)};
    // Silent, so that the first start is still waiting when the second one arrives.
    cameras->cameraList[0].silent = true;
    auto first = startCall();
    const QVariantMap second = call("cameraStart", {{"deviceId", "b"}}).toMap();
    EXPECT_EQ(second.value("deviceId"), QVariant(QStringLiteral("b")));
    // The first session's failure leaves the second one in place.
    EXPECT_EQ(failureOf(std::move(first)), kNoPicture);
    // Taken after the first start has failed: cleaning up after that failure must not close the
    // newer session.
    const QVariantMap shot = call("cameraTakePicture", {{"outPath", folder.file("b.jpg")}}).toMap();
    EXPECT_EQ(shot.value("width"), QVariant(320));
    EXPECT_EQ(cameras->openedIds(), QStringList({"a", "b"}));
    call("cameraStop");
}

TEST_F(CoverCameraSessionTest, APictureIsTheNewestFrameAtItsSizeAndNotMirrored)
{
    cameras->cameraList = {camera("a", true, {800, 450})};
    call("cameraStart");
    EXPECT_EQ(failure("cameraTakePicture", {}), kNotRunning) << "without outPath";

    // A picture dark at the top left and bright at the top right.
    QImage asymmetric(800, 450, QImage::Format_RGB32);
    asymmetric.fill(QColor(128, 128, 128));
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // The two corner squares are mirror images: column x and column 799 - x, so 0 pairs
            // with 799. A mirrored picture would swap black and white.
            asymmetric.setPixel(x, y, qRgb(0, 0, 0));
            asymmetric.setPixel(799 - x, y, qRgb(255, 255, 255));
        }
    }
    ASSERT_TRUE(cameras->sendFrame(asymmetric));
    const QString path = folder.file("shot.jpg");
    const QVariantMap expected{{"path", path}, {"width", 800}, {"height", 450}};
    EXPECT_EQ(call("cameraTakePicture", {{"outPath", path}}).toMap(), expected);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage written = reader.read();
    // Stops the test on a wrong size, since the pixel positions below would then lie outside the
    // picture.
    ASSERT_EQ(written.size(), QSize(800, 450));
    // JPEG is lossy, so the limits leave room around 0 and 255, and the points lie well inside the
    // squares, away from their edges.
    EXPECT_LT(qGray(written.pixel(20, 20)), 40);
    EXPECT_GT(qGray(written.pixel(780, 20)), 215);

    // A file that cannot be written fails the shot; the camera goes on.
    EXPECT_EQ(failure("cameraTakePicture", {{"outPath", folder.file("missing/folder/shot.jpg")}}).first,
              QStringLiteral("vision_error"));
    // The same path is used again, so an existing file does not hinder a new shot.
    EXPECT_EQ(call("cameraTakePicture", {{"outPath", path}}).toMap(), expected);
    call("cameraStop");
}

} // namespace
