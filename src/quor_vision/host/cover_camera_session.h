#pragma once

#include "quor_vision/host/vision_plugin_error.h"

#include <QMutex>
#include <QObject>
#include <QVariantMap>
#include <QVideoFrame>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace quorvale {
class FrameSource;
}

namespace quorvale::host {

// One live run of a camera for the cover camera: opens the chosen camera (else the default, else
// the first), hands every frame to the frame registry under its own id, keeps the newest one for
// shots, and answers its start once, after the first frame or when the picture does not come.
class CoverCameraSession : public std::enable_shared_from_this<CoverCameraSession> {
public:
    using Outcome = std::variant<QVariantMap, VisionPluginError>;
    using Completion = std::function<void(const Outcome &)>;

    // `context` lives at least as long as answers may be due (the plugin); `noPictureLimit` is how
    // long the start waits for its first frame.
    CoverCameraSession(QObject *context, std::optional<QString> deviceId, std::chrono::milliseconds noPictureLimit);
    ~CoverCameraSession();

    // The cameras as the channel lists them.
    static QVariantList list();

    // Main thread. The completion is called exactly once, on the main thread.
    void start(Completion completion);
    // Main thread; idempotent. The frame id is released and the camera closed.
    void stop();
    bool stopped() const { return _stopped; }
    qint64 textureId() const { return _textureId; }

    // Any thread: writes the newest frame as a JPEG (quality 92) and gives {"path", "width", "height"}.
    QVariantMap takePicture(const QString &outPath) const;

private:
    struct Gate;
    void configure();
    void onFrame(const QVideoFrame &frame);

    QObject *_context;
    std::optional<QString> _deviceId;
    std::chrono::milliseconds _noPictureLimit;
    std::unique_ptr<FrameSource> _source;
    mutable QMutex _lock; // guards _latest and _onFirstFrame
    QVideoFrame _latest;
    std::function<void(int, int)> _onFirstFrame;
    qint64 _textureId = -1;
    std::atomic<bool> _stopped = false;
    QString _usedDeviceId;
};

} // namespace quorvale::host
