/*
 * Imitates the camera system for tests with generated pictures. Opening a listed camera turns its
 * picture into a frame source, which the caller owns and the system only watches, so that
 * sendFrame can push an extra picture into the newest running one. A frame goes out on each timer
 * tick after start, and none after stop. CameraSystemOverride swaps the whole system in and out
 * through the global current one.
 */
#include "support/synthetic_camera.h"

#include "app/camera/video_frames.h"
#include "scenes/scene_images.h"
#include "scenes/synthetic_cover.h"

#include <QPainter>

#include <algorithm>

namespace quorvale::test {
namespace {

// The picture is converted to a video frame once, and each tick sends that same frame.
class SyntheticFrameSource final : public FrameSource {
public:
    SyntheticFrameSource(QImage picture, int interval, bool silent)
        : _frame(videoFrameFromImage(picture)), _silent(silent)
    {
        _timer.setInterval(interval);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] { emit frameArrived(_frame); });
    }

    void start() override
    {
        _running = true;
        // A silent source still counts as running, so sendFrame reaches it although its timer
        // never starts.
        if (!_silent)
            _timer.start();
    }
    void stop() override
    {
        _running = false;
        _timer.stop();
    }
    bool running() const { return _running; }
    void send(const QImage &picture) { emit frameArrived(videoFrameFromImage(picture)); }

private:
    QVideoFrame _frame;
    QTimer _timer;
    bool _silent;
    bool _running = false;
};

} // namespace

QImage syntheticCameraPicture(QSize size, quint32 seed)
{
    const QImage background = scenes::texturedBackground(size, seed);
    // The cover takes 0.6 of the shorter side: 1920x1080 gives 648, and h below becomes 324.
    const int side = int(std::min(size.width(), size.height()) * 0.6);
    const QImage cover = scenes::renderCover(scenes::designCover(seed), side);
    const double cx = size.width() / 2.0;
    const double cy = size.height() / 2.0;
    const double h = side / 2.0;
    // A slight tilt, as a sleeve lies on a table.
    const scenes::Corners corners{QPointF(cx - h + 0.05 * h, cy - h), QPointF(cx + h, cy - h + 0.08 * h),
                                  QPointF(cx + h - 0.04 * h, cy + h), QPointF(cx - h, cy + h - 0.06 * h)};
    QImage picture = scenes::placeOnBackground(background, cover, corners).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    // The marks are a twentieth of the width, 96 pixels at 1920. The white one at the right shows
    // up on the left in a mirrored copy.
    const int mark = std::max(4, size.width() / 20);
    painter.fillRect(QRect(0, 0, mark, mark), Qt::black);
    painter.fillRect(QRect(size.width() - mark, 0, mark, mark), Qt::white);
    return picture;
}

QList<CameraDescription> SyntheticCameraSystem::cameras() const
{
    QList<CameraDescription> list;
    for (const Camera &camera : cameraList)
        list.append(camera.description);
    return list;
}

std::unique_ptr<FrameSource> SyntheticCameraSystem::open(const CameraDescription &wanted)
{
    for (const Camera &camera : cameraList) {
        if (camera.description.id != wanted.id)
            continue;
        if (camera.denied)
            throw CameraOpenError(QStringLiteral("camera_denied"), QStringLiteral("Camera access denied"));
        // Noted only after the denied check, so refused cameras do not appear in openedIds.
        _opened.append(camera.description.id);
        const QImage picture = camera.picture.isNull() ? syntheticCameraPicture(camera.size) : camera.picture;
        auto source = std::make_unique<SyntheticFrameSource>(picture, interval, camera.silent);
        // The pointer turns null when the caller destroys the source, and sendFrame then skips it.
        _sources.append(source.get());
        return source;
    }
    throw CameraOpenError(QStringLiteral("camera_error"), QStringLiteral("The camera cannot be used"));
}

bool SyntheticCameraSystem::sendFrame(const QImage &picture)
{
    for (auto it = _sources.crbegin(); it != _sources.crend(); ++it) {
        // The cast holds because open adds nothing but SyntheticFrameSource objects to the list.
        auto *source = static_cast<SyntheticFrameSource *>(it->data());
        if (source && source->running()) {
            source->send(picture);
            return true;
        }
    }
    return false;
}

std::shared_ptr<SyntheticCameraSystem> SyntheticCameraSystem::single(QSize size)
{
    auto system = std::make_shared<SyntheticCameraSystem>();
    system->cameraList.append({{QStringLiteral("synthetic-0"), QStringLiteral("Synthetic camera"), true}, size, false, false, {}});
    return system;
}

CameraSystemOverride::CameraSystemOverride(std::shared_ptr<CameraSystem> system) : _previous(CameraSystem::current())
{
    CameraSystem::setCurrent(std::move(system));
}

CameraSystemOverride::~CameraSystemOverride()
{
    // Nested overrides must end in reverse order, or an older system is put back too early.
    CameraSystem::setCurrent(_previous);
}

} // namespace quorvale::test
