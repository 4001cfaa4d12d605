#pragma once

#include "core/failure.h"

#include "quor_vision/lib/quor_vision.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace quorvale {

// A camera failure, its message in the interface language.
class CoverCameraException : public std::runtime_error, public Failure {
public:
    explicit CoverCameraException(QString message) : std::runtime_error(message.toStdString()), Failure(FailureKind::camera), _message(std::move(message)) {}
    const QString &message() const { return _message; }

private:
    QString _message;
};

// The cover camera screen's view of a live camera.
class CoverCamera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<void> initialize() = 0;
    virtual QCoro::Task<QList<CameraDevice>> cameras() = 0;
    virtual QCoro::Task<void> switchCamera(QString id) = 0;
    // The path of a JPEG of the newest picture.
    virtual QCoro::Task<QString> takePicture() = 0;
    virtual QCoro::Task<void> setTorch(bool on) = 0;
    virtual bool hasTorch() const = 0;
    // Width ÷ height of the live picture.
    virtual double aspectRatio() const = 0;
    // The frame id the live picture is shown from; -1 without a picture.
    virtual qint64 previewId() const = 0;
    virtual std::optional<QString> cameraId() const = 0;
    virtual QCoro::Task<void> dispose() = 0;

signals:
    // Light-level readings, 0 (dark) to 1.
    void brightness(double level);
};

// The cover camera over the host's live camera feed ("quor_vision"). Pictures go to "camera" in the
// temporary folder as "cam_<microseconds>_<counter>.jpg". There is no light and no light meter, so
// `hasTorch` is false and no brightness is ever reported.
class LinuxCoverCamera final : public CoverCamera {
    Q_OBJECT
public:
    using Reader = std::function<QCoro::Task<std::optional<QString>>()>;
    using Writer = std::function<QCoro::Task<void>(QString)>;

    LinuxCoverCamera(QString tempDir, Reader preferred, Writer remember, QObject *parent = nullptr);

    QCoro::Task<void> initialize() override;
    QCoro::Task<QList<CameraDevice>> cameras() override;
    QCoro::Task<void> switchCamera(QString id) override;
    QCoro::Task<QString> takePicture() override;
    QCoro::Task<void> setTorch(bool) override;
    bool hasTorch() const override { return false; }
    double aspectRatio() const override;
    qint64 previewId() const override { return _feed ? _feed->textureId : -1; }
    std::optional<QString> cameraId() const override { return _feed ? _feed->deviceId : std::nullopt; }
    QCoro::Task<void> dispose() override;

private:
    QCoro::Task<void> start(std::optional<QString> deviceId);
    QCoro::Task<void> stop();

    QString _tempDir;
    Reader _preferred;
    Writer _remember;
    std::optional<CoverCameraInfo> _feed;
    int _pictures = 0;
};

// The cameras through the host, an empty list on any failure.
QCoro::Task<QList<CameraDevice>> listCameras();

} // namespace quorvale
