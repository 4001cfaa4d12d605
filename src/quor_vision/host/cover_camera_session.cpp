/*
 * Runs one camera from opening to closing. start() registers a frame id, picks and opens a device,
 * then waits for the first valid frame. Frames arrive through a direct connection in onFrame(),
 * which stores the newest and publishes it under the id, while takePicture() encodes the stored
 * one. Success, failure and timeout meet in one shared gate on the context's thread, so whichever
 * is posted first becomes the answer. The session must be owned by a shared_ptr, because the frame
 * connection reaches it through a weak pointer.
 */
#include "quor_vision/host/cover_camera_session.h"

#include "app/camera/camera_system.h"
#include "channel/frame_registry.h"

#include <QImage>
#include <QImageWriter>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace quorvale::host {

// The one-shot end of a start: the first outcome decides, later ones find it closed.
struct CoverCameraSession::Gate {
    // Read and written only in calls queued to the context, so it needs no lock.
    bool closed = false;
    Completion completion;
};

CoverCameraSession::CoverCameraSession(QObject *context, std::optional<QString> deviceId,
                                       std::chrono::milliseconds noPictureLimit)
    : _context(context), _deviceId(std::move(deviceId)), _noPictureLimit(noPictureLimit)
{
}

CoverCameraSession::~CoverCameraSession()
{
    if (_source)
        _source->stop();
    if (_textureId >= 0)
        FrameRegistry::instance().remove(_textureId);
}

QVariantList CoverCameraSession::list()
{
    QVariantList entries;
    for (const CameraDescription &camera : CameraSystem::current()->cameras())
        entries.append(QVariantMap{{QStringLiteral("id"), camera.id},
                                   {QStringLiteral("name"), camera.name},
                                   {QStringLiteral("isDefault"), camera.isDefault}});
    return entries;
}

void CoverCameraSession::start(Completion completion)
{
    _textureId = FrameRegistry::instance().add();
    auto gate = std::make_shared<Gate>();
    gate->completion = std::move(completion);
    QObject *context = _context;
    // Queued even when start() fails at once, so the completion runs after start() has returned,
    // on the context's thread, whichever thread reports the outcome.
    const auto finish = [gate, context](Outcome outcome) {
        QMetaObject::invokeMethod(
            context,
            [gate, outcome = std::move(outcome)] {
                if (gate->closed)
                    return;
                gate->closed = true;
                gate->completion(outcome);
            },
            Qt::QueuedConnection);
    };

    try {
        configure();
    } catch (const VisionPluginError &error) {
        finish(error);
        return;
    } catch (const CameraOpenError &error) {
        finish(VisionPluginError(error.code(), error.message()));
        return;
    } catch (const std::exception &error) {
        finish(VisionPluginError(QStringLiteral("camera_error"), QString::fromUtf8(error.what())));
        return;
    }
    {
        QMutexLocker lock(&_lock);
        const qint64 textureId = _textureId;
        const QString deviceId = _usedDeviceId;
        // Set before the source starts, so the first frame finds it. It holds copies of the id and
        // device instead of the session.
        _onFirstFrame = [finish, textureId, deviceId](int width, int height) {
            finish(QVariantMap{{QStringLiteral("textureId"), textureId},
                               {QStringLiteral("width"), width},
                               {QStringLiteral("height"), height},
                               {QStringLiteral("deviceId"), deviceId}});
        };
    }
    _source->start();
    // Not cancelled by a success: it then finds the gate closed.
    QTimer::singleShot(_noPictureLimit, context, [finish] {
        finish(VisionPluginError(QStringLiteral("camera_error"), QStringLiteral("The camera delivers no picture")));
    });
}

void CoverCameraSession::configure()
{
    const QList<CameraDescription> cameras = CameraSystem::current()->cameras();
    const CameraDescription *chosen = nullptr;
    if (_deviceId) {
        const auto match = std::find_if(cameras.begin(), cameras.end(),
                                        [&](const CameraDescription &c) { return c.id == *_deviceId; });
        if (match != cameras.end())
            chosen = &*match;
    }
    // An unknown id is no error: with cameras a (default) and c, asking for b opens a, and the
    // answer's deviceId says a.
    if (!chosen) {
        const auto fallback = std::find_if(cameras.begin(), cameras.end(), [](const auto &c) { return c.isDefault; });
        if (fallback != cameras.end())
            chosen = &*fallback;
    }
    if (!chosen && !cameras.isEmpty())
        chosen = &cameras.first();
    if (!chosen)
        throw VisionPluginError(QStringLiteral("camera_not_found"), QStringLiteral("No camera found"));
    _usedDeviceId = chosen->id;
    _source = CameraSystem::current()->open(*chosen);
    // The session owns the source, so a shared pointer in the connection would form a cycle and
    // keep both alive.
    const std::weak_ptr<CoverCameraSession> self = weak_from_this();
    QObject::connect(_source.get(), &FrameSource::frameArrived, _source.get(),
                     [self](const QVideoFrame &frame) {
                         if (const auto session = self.lock())
                             session->onFrame(frame);
                     },
                     Qt::DirectConnection);
}

void CoverCameraSession::onFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    std::function<void(int, int)> firstFrame;
    {
        QMutexLocker lock(&_lock);
        if (_stopped)
            return;
        _latest = frame;
        // Emptied under the lock, so one frame alone gets the callback, which then runs with the
        // lock released.
        firstFrame = std::exchange(_onFirstFrame, nullptr);
    }
    if (firstFrame)
        firstFrame(frame.width(), frame.height());
    if (!_stopped)
        FrameRegistry::instance().publish(_textureId, frame);
}

void CoverCameraSession::stop()
{
    // Set before the clean-up below: a frame that takes the lock later is dropped, and one stored
    // earlier is cleared at the end, so no picture remains after a stop.
    if (_stopped.exchange(true))
        return;
    if (_textureId >= 0)
        FrameRegistry::instance().remove(_textureId);
    if (_source)
        _source->stop();
    QMutexLocker lock(&_lock);
    _latest = QVideoFrame();
    // A start still waiting for its first frame is then answered by the time limit, with
    // camera_error.
    _onFirstFrame = nullptr;
}

QVariantMap CoverCameraSession::takePicture(const QString &outPath) const
{
    QVideoFrame frame;
    {
        QMutexLocker lock(&_lock);
        // Only the frame handle is copied under the lock; converting and writing come after it, so
        // onFrame() need not wait for the JPEG.
        frame = _latest;
    }
    if (!frame.isValid())
        throw VisionPluginError(QStringLiteral("camera_error"), QStringLiteral("The camera has no picture yet"));
    // The frame as the camera delivered it: sources here never mirror.
    const QImage image = frame.toImage();
    QImageWriter writer(outPath, "jpeg");
    writer.setQuality(92);
    // The null test comes first, so an unreadable frame never reaches the writer and gets its own
    // message.
    if (image.isNull() || !writer.write(image.convertToFormat(QImage::Format_RGB32)))
        throw VisionPluginError(QStringLiteral("vision_error"),
                                image.isNull() ? QStringLiteral("The frame cannot be read") : writer.errorString());
    return {{QStringLiteral("path"), outPath},
            {QStringLiteral("width"), frame.width()},
            {QStringLiteral("height"), frame.height()}};
}

} // namespace quorvale::host
