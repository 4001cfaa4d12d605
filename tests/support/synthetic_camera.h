#pragma once

#include "app/camera/camera_system.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <functional>

namespace quorvale::test {

// A picture a camera might see: a generated cover lying tilted on a table, with a dark mark in the
// top-left corner of the picture so that a mirrored copy is told apart.
QImage syntheticCameraPicture(QSize size, quint32 seed = 11);

// Cameras that exist only in memory. Each opened camera sends its picture as frames every
// `interval` milliseconds from the main thread (none for a silent camera); a test may also send a
// frame itself through `sendFrame`.
class SyntheticCameraSystem : public CameraSystem {
public:
    struct Camera {
        CameraDescription description;
        QSize size{1920, 1080};
        bool silent = false; // opens but sends no frame
        bool denied = false; // refuses to open
        QImage picture;      // generated from the size when null
    };

    QList<Camera> cameraList;
    int interval = 30;

    QList<CameraDescription> cameras() const override;
    std::unique_ptr<FrameSource> open(const CameraDescription &camera) override;

    // Ids of the cameras opened, in order.
    const QStringList &openedIds() const { return _opened; }
    // Sends one frame from the newest open source that is still running; false when there is none.
    bool sendFrame(const QImage &picture);

    // One default camera "synthetic-0" named "Synthetic camera" of the given size.
    static std::shared_ptr<SyntheticCameraSystem> single(QSize size = {1920, 1080});

private:
    QStringList _opened;
    QList<QPointer<FrameSource>> _sources;
};

// Puts a camera system in place for the lifetime of the object, then the previous one back.
class CameraSystemOverride {
public:
    explicit CameraSystemOverride(std::shared_ptr<CameraSystem> system);
    ~CameraSystemOverride();

private:
    std::shared_ptr<CameraSystem> _previous;
};

} // namespace quorvale::test
