/*
 * Replaces the camera and the shot processing of the app with fakes that a QML test steers through
 * properties. CameraFixture prepares one raw picture, one cover and one preview frame, and install
 * puts the fakes into the app's providers. The fakes read errors, delays and glare from the
 * fixture at each call and write back what they were asked to do, so the test sets the former and
 * checks the latter. CoverPhotosProbe starts the app's own capture flow and keeps its result for
 * QML.
 */
#include "camera_fixture.h"

#include "app/camera/cover_camera.h"
#include "app/camera/video_frames.h"
#include "app/platform/capture_service.h"
#include "app/providers/app_providers.h"
#include "app/providers/camera_providers.h"
#include "app/startup/app_startup.h"
#include "channel/frame_registry.h"
#include "scenes/synthetic_cover.h"
#include "services/images/cover_shot.h"
#include "support/synthetic_camera.h"

#include <QCoroTimer>
#include <QDir>
#include <QTimer>

using namespace quorvale;

namespace {

// Zero or less returns without suspending, so by default the fakes answer with no trip through the
// event loop.
QCoro::Task<void> pause(int ms)
{
    if (ms <= 0)
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

class FakeCoverCamera final : public CoverCamera {
public:
    // The newest camera becomes the fixture's current one, through which brightness is sent.
    explicit FakeCoverCamera(CameraFixture *fixture) : _fixture(fixture) { fixture->current = this; }

    QCoro::Task<void> initialize() override
    {
        // Thrown before _running is set, so a camera that failed to start has no preview, no id
        // and the 16:9 ratio.
        if (!_fixture->startError.isEmpty())
            throw CoverCameraException(_fixture->startError);
        const QVariantList cameras = _fixture->cameras;
        // With no cameras configured it still starts, as synthetic-0, while cameras() returns an
        // empty list.
        _id = cameras.isEmpty() ? QStringLiteral("synthetic-0") : cameras.first().toMap().value("id").toString();
        _running = true;
        co_return;
    }
    QCoro::Task<QList<CameraDevice>> cameras() override
    {
        QList<CameraDevice> list;
        for (const QVariant &entry : _fixture->cameras)
            list.append({entry.toMap().value("id").toString(), entry.toMap().value("name").toString()});
        co_return list;
    }
    QCoro::Task<void> switchCamera(QString id) override
    {
        // Noted before the error is thrown, so failed attempts are listed too. After a failure _id
        // still names the earlier camera.
        _fixture->switches.append(id);
        _fixture->note();
        if (!_fixture->switchError.isEmpty())
            throw CoverCameraException(_fixture->switchError);
        _id = id;
        co_return;
    }
    QCoro::Task<QString> takePicture() override
    {
        auto waiting = pause(_fixture->delayMs);
        co_await std::move(waiting);
        // Checked after the delay, so an error set while the picture is being taken still counts.
        // A failed picture is not added to pictures.
        if (!_fixture->pictureError.isEmpty())
            throw CoverCameraException(_fixture->pictureError);
        ++_fixture->pictures;
        _fixture->note();
        co_return _fixture->rawPath();
    }
    QCoro::Task<void> setTorch(bool on) override
    {
        _fixture->torchCalls.append(on);
        _fixture->note();
        co_return;
    }
    bool hasTorch() const override { return _fixture->torch; }
    // 4:3 is the shape of the fixture's raw picture, 1600 by 1200.
    double aspectRatio() const override { return _running ? 4.0 / 3.0 : 16.0 / 9.0; }
    qint64 previewId() const override { return _running ? _fixture->frameId() : -1; }
    std::optional<QString> cameraId() const override { return _running ? std::optional(_id) : std::nullopt; }
    QCoro::Task<void> dispose() override
    {
        _running = false;
        co_return;
    }

private:
    QPointer<CameraFixture> _fixture;
    QString _id;
    bool _running = false;
};

class FakeShotProcessor final : public CoverShotProcessor {
public:
    // The base gets empty arguments, as process, adjust and merge are all replaced here and do not
    // call it.
    explicit FakeShotProcessor(CameraFixture *fixture) : CoverShotProcessor({}, {}, QString()), _fixture(fixture) {}

    QCoro::Task<ProcessedShot> process(QString raw, CoverFormat format) const override
    {
        auto waiting = pause(_fixture->delayMs);
        co_await std::move(waiting);
        // Each shot uses up one value. With 0.4 and 0.1 in the list, the first shot has glare 0.4,
        // the second 0.1 and later ones 0.
        const double glare = _fixture->glare.isEmpty() ? 0.0 : _fixture->glare.takeFirst().toDouble();
        const bool framed = _fixture->crop == QLatin1String("frame");
        // The crop "frame" gives the corners of the viewfinder frame for the format. Any other
        // value gives a fixed, slightly tilted outline, reported as detected.
        const QList<double> corners = framed ? frameCorners(frameFor(format, 4.0 / 3.0))
                                             : QList<double>{0.3, 0.22, 0.7, 0.24, 0.69, 0.78, 0.29, 0.76};
        co_return ProcessedShot{_fixture->coverPath(), glare, framed ? ShotCrop::frame : ShotCrop::detected,
                                raw, 4.0 / 3.0, corners, format};
    }
    QCoro::Task<ProcessedShot> adjust(ProcessedShot shot, QList<double> corners) const override
    {
        auto waiting = pause(_fixture->delayMs);
        co_await std::move(waiting);
        QVariantList values;
        for (double v : corners)
            values.append(v);
        // Stored before the error is thrown, so a test sees the requested corners even when
        // adjusting fails.
        _fixture->adjusted = values;
        _fixture->note();
        if (!_fixture->adjustError.isEmpty())
            throw std::runtime_error(_fixture->adjustError.toStdString());
        // Only the crop and the corners change; the cover path, raw picture and glare stay those
        // of the given shot.
        shot.crop = ShotCrop::manual;
        shot.corners = corners;
        co_return shot;
    }
    QCoro::Task<ProcessedShot> merge(QList<ProcessedShot> shots) const override
    {
        auto waiting = pause(_fixture->delayMs);
        co_await std::move(waiting);
        ++_fixture->merges;
        _fixture->note();
        // The merged shot has no glare, raw picture or corners. Its format comes from the first
        // shot, so the list must not be empty.
        co_return ProcessedShot{_fixture->coverPath(), 0.0, ShotCrop::detected, std::nullopt, 1.0, std::nullopt,
                                shots.first().format};
    }

private:
    QPointer<CameraFixture> _fixture;
};

} // namespace

CameraFixture::CameraFixture(const QString &home)
{
    const QString folder = QDir(home).filePath(QStringLiteral("camera-fixture"));
    QDir().mkpath(folder);
    const QImage picture = quorvale::test::syntheticCameraPicture({1600, 1200});
    _raw = QDir(folder).filePath(QStringLiteral("raw.jpg"));
    picture.save(_raw, "JPEG", 90);
    _cover = QDir(folder).filePath(QStringLiteral("cover.jpg"));
    // Seed 11 is also the default of syntheticCameraPicture, so this is the same cover that lies
    // on the table in the raw picture.
    quorvale::scenes::renderCover(quorvale::scenes::designCover(11), 900).save(_cover, "JPEG", 90);
    _frameId = FrameRegistry::instance().add();
    // Published once, so the preview is a still image of the raw picture.
    FrameRegistry::instance().publish(_frameId, videoFrameFromImage(picture));
}

void CameraFixture::install(AppStartup *app)
{
    // Without an app or its providers nothing is replaced, so this has to run once the providers
    // exist.
    Providers *providers = app ? app->providers() : nullptr;
    if (!providers)
        return;
    QPointer<CameraFixture> self(this);
    // Each call makes a new fake camera, whereas the single processor below is shared.
    CoverCameraFactory factory = [self]() -> std::unique_ptr<CoverCamera> {
        return std::make_unique<FakeCoverCamera>(self.data());
    };
    providers->overrideWith(coverCameraFactoryProvider, std::make_shared<CoverCameraFactory>(factory));
    providers->overrideWith(coverShotProcessorProvider, std::shared_ptr<CoverShotProcessor>(
                                                            std::make_shared<FakeShotProcessor>(this)));
}

// Returns the settings and the records to their defaults and announces it once. The picture files,
// the preview frame and the current camera stay.
void CameraFixture::reset()
{
    cameras.clear();
    torch = false;
    startError.clear();
    pictureError.clear();
    adjustError.clear();
    switchError.clear();
    glare.clear();
    crop = QStringLiteral("detected");
    delayMs = 0;
    torchCalls.clear();
    pictures = 0;
    merges = 0;
    switches.clear();
    adjusted.clear();
    emit changed();
}

void CameraFixture::brightness(double level)
{
    // Does nothing when there is no camera; otherwise the signal comes from the camera, as if it
    // had measured the level itself.
    if (current)
        emit current->brightness(level);
}

void CoverPhotosProbe::take(AppStartup *app)
{
    // Cleared and announced first, so a result of an earlier call is not taken for the new one. It
    // stays false when there are no providers.
    done = false;
    emit changed();
    Providers *providers = app ? app->providers() : nullptr;
    if (!providers)
        return;
    QPointer<CoverPhotosProbe> self(this);
    std::shared_ptr<CaptureService> capture = providers->read(captureServiceProvider);
    // The coroutine outlives this call, so pointer and service are passed as parameters, which are
    // kept in its frame; captures would vanish with the temporary lambda.
    [](QPointer<CoverPhotosProbe> probe, std::shared_ptr<CaptureService> service) -> QCoro::Task<void> {
        auto taking = service->takeCoverPhotos(MediaType::vinyl, std::nullopt);
        const CoverPhotos photos = co_await std::move(taking);
        // The probe may have been destroyed while the photos were being taken.
        if (!probe)
            co_return;
        probe->cropped = photos.cropped;
        probe->paths = photos.paths;
        // Set after the results, so whoever sees done also sees the matching paths.
        probe->done = true;
        emit probe->changed();
    }(self, capture);
}
