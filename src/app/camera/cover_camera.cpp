/*
 * Drives the cover camera through the asynchronous QuorVision calls and turns their platform
 * errors into localized CoverCameraExceptions. _feed describes the running camera: start() sets
 * it, stop() clears it, and taking pictures, switching and the aspect ratio depend on it.
 * initialize() starts with the remembered camera, and switchCamera() stores a new choice once that
 * camera has started.
 */
#include "app/camera/cover_camera.h"

#include "channel/platform_exception.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>

#include <chrono>

namespace quorvale {
namespace {

const QString kDenied = QStringLiteral("camera_denied");
const QString kNotFound = QStringLiteral("camera_not_found");

QString messageOrCode(const PlatformException &error)
{
    return error.message().isEmpty() ? error.code() : error.message();
}

} // namespace

// A failed listing counts as no cameras, so callers need not handle exceptions.
QCoro::Task<QList<CameraDevice>> listCameras()
{
    QList<CameraDevice> cameras;
    try {
        auto listing = QuorVision::cameraList();
        cameras = co_await std::move(listing);
    } catch (...) {
        cameras.clear();
    }
    co_return cameras;
}

LinuxCoverCamera::LinuxCoverCamera(QString tempDir, Reader preferred, Writer remember, QObject *parent)
    : CoverCamera(parent), _tempDir(std::move(tempDir)), _preferred(std::move(preferred)), _remember(std::move(remember))
{
}

QCoro::Task<void> LinuxCoverCamera::initialize()
{
    std::optional<QString> remembered;
    try {
        if (_preferred) {
            auto reading = _preferred();
            remembered = co_await std::move(reading);
        }
    } catch (...) {
        // A preference that cannot be read is treated like none, so it does not keep the camera
        // from starting.
        remembered.reset();
    }
    auto starting = start(remembered);
    co_await std::move(starting);
}

QCoro::Task<void> LinuxCoverCamera::start(std::optional<QString> deviceId)
{
    // The camera object may be gone when a late answer arrives.
    QPointer<LinuxCoverCamera> self(this);
    try {
        auto starting = QuorVision::cameraStart(deviceId);
        const CoverCameraInfo feed = co_await std::move(starting);
        if (self)
            _feed = feed;
    } catch (const MissingPluginException &) {
        throw CoverCameraException(currentL10n().cameraNotFound());
    } catch (const PlatformException &error) {
        // Denied access and a missing camera get their own messages; other codes share a general
        // one that carries the platform's message, or its code when the message is empty.
        if (error.code() == kDenied)
            throw CoverCameraException(currentL10n().cameraAccessDenied());
        if (error.code() == kNotFound)
            throw CoverCameraException(currentL10n().cameraNotFound());
        throw CoverCameraException(currentL10n().cameraUnavailable(messageOrCode(error)));
    }
}

QCoro::Task<void> LinuxCoverCamera::stop()
{
    // Cleared before the wait, so that takePicture() already refuses while the camera is closing.
    _feed.reset();
    try {
        auto stopping = QuorVision::cameraStop();
        co_await std::move(stopping);
    } catch (...) {
        // Stopping never fails for the caller.
    }
}

QCoro::Task<QList<CameraDevice>> LinuxCoverCamera::cameras()
{
    auto listing = listCameras();
    co_return co_await std::move(listing);
}

QCoro::Task<void> LinuxCoverCamera::switchCamera(QString id)
{
    // Restarting the running camera would only interrupt the picture. A feed without a device id
    // does not match, so the switch goes ahead.
    if (_feed && _feed->deviceId == id)
        co_return;
    QPointer<LinuxCoverCamera> self(this);
    // Must be read before stop(), which clears _feed.
    const std::optional<QString> previous = _feed ? _feed->deviceId : std::nullopt;
    auto stopping = stop();
    co_await std::move(stopping);
    // A catch block cannot contain co_await, so the exception is kept here and the previous camera
    // is restarted after the handler.
    std::exception_ptr failure;
    try {
        auto starting = start(id);
        co_await std::move(starting);
    } catch (const CoverCameraException &) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (previous) {
            try {
                auto restarting = start(previous);
                co_await std::move(restarting);
            } catch (const CoverCameraException &) {
                // The first failure is the one the user needs to hear about.
            }
        }
        // Thrown even when the previous camera is running again, so the caller learns that the
        // switch failed. It also keeps a camera that did not start from being remembered below.
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return;
    // The device the feed reports takes precedence over the requested id, which serves when the
    // feed names none.
    const QString chosen = _feed && _feed->deviceId ? *_feed->deviceId : id;
    try {
        if (_remember) {
            auto writing = _remember(chosen);
            co_await std::move(writing);
        }
    } catch (...) {
        // Not remembering the camera costs only the choice at the next visit.
    }
}

QCoro::Task<QString> LinuxCoverCamera::takePicture()
{
    if (!_feed)
        throw CoverCameraException(currentL10n().cameraNotReady());
    const QString folder = QDir(_tempDir).filePath(QStringLiteral("camera"));
    QDir().mkpath(folder);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    // The counter keeps names apart when two pictures fall in the same microsecond or the clock is
    // set back: the first picture ends in _0.jpg, the next in _1.jpg.
    const int number = _pictures++;
    const QString path = folder + QStringLiteral("/cam_%1_%2.jpg").arg(micros).arg(number);
    QString written;
    try {
        auto shooting = QuorVision::cameraTakePicture(path);
        written = co_await std::move(shooting);
    } catch (const PlatformException &error) {
        throw CoverCameraException(currentL10n().cameraUnavailable(messageOrCode(error)));
    }
    // The path comes from the plugin's answer, not from the one requested above.
    co_return written;
}

// Does nothing and completes at once, so callers can await it like the other operations.
QCoro::Task<void> LinuxCoverCamera::setTorch(bool)
{
    co_return;
}

double LinuxCoverCamera::aspectRatio() const
{
    // Without a feed or a height, 16:9 gives the layout a usable ratio and avoids a division by
    // zero; a 640x480 feed gives about 1.33.
    if (!_feed || _feed->height == 0)
        return 16.0 / 9.0;
    return double(_feed->width) / double(_feed->height);
}

// Relies on stop() swallowing its failures, so disposing does not throw when the camera fails to
// close.
QCoro::Task<void> LinuxCoverCamera::dispose()
{
    auto stopping = stop();
    co_await std::move(stopping);
}

} // namespace quorvale
