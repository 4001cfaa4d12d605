/*
 * Provides cameras through QtMultimedia behind a replaceable, process-wide CameraSystem. cameras()
 * describes the devices, and open() finds the described one again by its id and wraps it in a
 * frame source. That source joins camera, capture session and video sink and forwards the sink's
 * frames as frameArrived. The installed system is read and replaced under one mutex.
 */
#include "app/camera/qt_camera_system.h"

#include <QCamera>
#include <QCameraDevice>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMutex>
#include <QMutexLocker>
#include <QVideoSink>

#include <algorithm>
#include <array>

namespace quorvale {
namespace {

// Holds the one installed system, empty until the first use. Callers must hold overrideMutex,
// since the returned reference is read and assigned directly.
std::shared_ptr<CameraSystem> &installedSystem()
{
    static std::shared_ptr<CameraSystem> system;
    return system;
}

QMutex overrideMutex;

// The best of 3840×2160, 1920×1080 and 1280×720 the camera offers, else its largest.
QCameraFormat bestFormat(const QCameraDevice &device)
{
    const QList<QCameraFormat> formats = device.videoFormats();
    // A null format tells QtFrameSource to leave the camera's own setting alone.
    if (formats.isEmpty())
        return {};
    const std::array<QSize, 3> preferred{QSize(3840, 2160), QSize(1920, 1080), QSize(1280, 720)};
    // Size outranks speed: 3840×2160 at 15 frames per second is taken before 1920×1080 at 60.
    for (const QSize &size : preferred) {
        QCameraFormat best;
        for (const QCameraFormat &format : formats) {
            // Among formats of the same size the highest frame rate wins, so 30 and 60 give 60; on
            // a tie the first listed stays.
            if (format.resolution() == size && (best.isNull() || format.maxFrameRate() > best.maxFrameRate()))
                best = format;
        }
        if (!best.isNull())
            return best;
    }
    return *std::max_element(formats.begin(), formats.end(), [](const QCameraFormat &a, const QCameraFormat &b) {
        const qint64 areaA = qint64(a.resolution().width()) * a.resolution().height();
        const qint64 areaB = qint64(b.resolution().width()) * b.resolution().height();
        return areaA < areaB;
    });
}

class QtFrameSource final : public FrameSource {
public:
    explicit QtFrameSource(const QCameraDevice &device) : _camera(device)
    {
        if (const QCameraFormat format = bestFormat(device); !format.isNull())
            _camera.setCameraFormat(format);
        _session.setCamera(&_camera);
        _session.setVideoSink(&_sink);
        // The sink may report from the pipeline's thread; the frame is passed on as it comes.
        connect(&_sink, &QVideoSink::videoFrameChanged, this, &FrameSource::frameArrived, Qt::DirectConnection);
    }

    void start() override { _camera.start(); }
    void stop() override
    {
        // Disconnected before the camera stops, so frames delivered during shutdown are not
        // forwarded. start() does not reconnect, so a stopped source stays silent and a new one
        // has to be opened.
        disconnect(&_sink, nullptr, this, nullptr);
        _camera.stop();
    }

private:
    QCamera _camera;
    QMediaCaptureSession _session;
    QVideoSink _sink;
};

} // namespace

std::shared_ptr<CameraSystem> CameraSystem::current()
{
    // The lock covers check and creation together, so two threads cannot each install a system.
    // The shared pointer keeps a caller's system alive after setCurrent() replaces it.
    QMutexLocker lock(&overrideMutex);
    if (!installedSystem())
        installedSystem() = std::make_shared<QtCameraSystem>();
    return installedSystem();
}

void CameraSystem::setCurrent(std::shared_ptr<CameraSystem> system)
{
    QMutexLocker lock(&overrideMutex);
    // Installing null makes the next current() create a new QtCameraSystem.
    installedSystem() = std::move(system);
}

QList<CameraDescription> QtCameraSystem::cameras() const
{
    const QByteArray defaultId = QMediaDevices::defaultVideoInput().id();
    QList<CameraDescription> list;
    // The empty check keeps a device from being marked as default when the system names none.
    for (const QCameraDevice &device : QMediaDevices::videoInputs())
        list.append({QString::fromUtf8(device.id()), device.description(),
                     !defaultId.isEmpty() && device.id() == defaultId});
    return list;
}

std::unique_ptr<FrameSource> QtCameraSystem::open(const CameraDescription &camera)
{
    // The device list is read afresh, so a camera unplugged since cameras() was called ends in
    // camera_error.
    for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
        if (QString::fromUtf8(device.id()) != camera.id)
            continue;
        // GStreamer names a camera by its device node; one the user may not read is refused.
        const QFileInfo node(camera.id);
        if (camera.id.startsWith(QLatin1String("/dev/")) && node.exists() && !node.isReadable())
            throw CameraOpenError(QStringLiteral("camera_denied"), QStringLiteral("Camera access denied"));
        return std::make_unique<QtFrameSource>(device);
    }
    throw CameraOpenError(QStringLiteral("camera_error"), QStringLiteral("The camera cannot be used"));
}

} // namespace quorvale
