/*
 * Polls an asynchronous camera lister on a timer and publishes a list only when its signature
 * differs from the last one published.
 */
#include "app/camera/camera_list_watch.h"

#include <QPointer>

namespace quorvale {

CameraListWatch::CameraListWatch(CameraLister lister, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent), _lister(std::move(lister))
{
    _timer.setInterval(interval);
    connect(&_timer, &QTimer::timeout, this, [this] { check(); });
    _timer.start();
    // The timer first fires after a full interval, so the first listing is started here.
    check();
}

QString CameraListWatch::signature(const QList<CameraDevice> &cameras)
{
    QStringList lines;
    for (const CameraDevice &camera : cameras)
        lines.append(camera.id + QLatin1Char('|') + camera.name);
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<void> CameraListWatch::check()
{
    QPointer<CameraListWatch> self(this);
    auto listing = _lister();
    const QList<CameraDevice> cameras = co_await std::move(listing);
    if (!self)
        co_return;
    // A check that overlaps an earlier one compares with what was emitted last, nothing else.
    const QString next = signature(cameras);
    // An unset signature differs even from the empty one of no cameras, which is why a first empty
    // list is still emitted.
    if (_signature == next)
        co_return;
    _signature = next;
    _cameras = cameras;
    emit changed();
}

} // namespace quorvale
