#pragma once

#include "core/failure.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVideoFrame>

#include <memory>
#include <stdexcept>

namespace quorvale {

// A camera the system offers.
struct CameraDescription {
    QString id;
    QString name;
    bool isDefault = false;

    bool operator==(const CameraDescription &) const = default;
};

// A camera that cannot be opened: its code ("camera_denied", "camera_error") and message.
class CameraOpenError : public std::runtime_error, public Failure {
public:
    CameraOpenError(QString code, QString message)
        : std::runtime_error(message.toStdString()), Failure(FailureKind::camera), _code(std::move(code)), _message(std::move(message))
    {
    }
    const QString &code() const { return _code; }
    const QString &message() const { return _message; }

private:
    QString _code;
    QString _message;
};

// One opened camera delivering frames. Frames may arrive on any thread, upright as the camera sees
// them; a source delivers nothing after `stop`.
class FrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void frameArrived(const QVideoFrame &frame);
};

// The cameras of this computer. The application uses the system's (QtMultimedia); tests and the
// screenshots put a synthetic one in its place.
class CameraSystem {
public:
    virtual ~CameraSystem() = default;

    virtual QList<CameraDescription> cameras() const = 0;
    // Throws CameraOpenError when the camera exists but cannot be used.
    virtual std::unique_ptr<FrameSource> open(const CameraDescription &camera) = 0;

    static std::shared_ptr<CameraSystem> current();
    // None puts the system's cameras back.
    static void setCurrent(std::shared_ptr<CameraSystem> system);
};

} // namespace quorvale
