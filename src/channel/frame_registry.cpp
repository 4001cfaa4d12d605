/*
 * Keeps the newest video frame of each registered feed under a mutex, so that feeds can publish
 * from any thread. Publishing replaces the stored frame and then queues a notification to the
 * registry's thread, where receivers fetch the frame by id.
 */
#include "channel/frame_registry.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace quorvale {

FrameRegistry &FrameRegistry::instance()
{
    static auto *registry = [] {
        auto *created = new FrameRegistry();
        // The first use may come from a worker thread; moving the object makes queued
        // notifications arrive on the application's thread.
        if (QCoreApplication::instance())
            created->moveToThread(QCoreApplication::instance()->thread());
        return created;
    }();
    return *registry;
}

qint64 FrameRegistry::add()
{
    QMutexLocker lock(&_mutex);
    const qint64 id = _next++;
    // The invalid placeholder marks the id as registered before its first frame arrives.
    _frames.insert(id, QVideoFrame());
    return id;
}

void FrameRegistry::remove(qint64 id)
{
    QMutexLocker lock(&_mutex);
    _frames.remove(id);
}

bool FrameRegistry::contains(qint64 id) const
{
    QMutexLocker lock(&_mutex);
    return _frames.contains(id);
}

void FrameRegistry::publish(qint64 id, const QVideoFrame &frame)
{
    {
        // The inner block releases the lock before the notification is queued.
        QMutexLocker lock(&_mutex);
        const auto entry = _frames.find(id);
        if (entry == _frames.end())
            return;
        *entry = frame;
    }
    // One signal per frame; a preview that draws slower than frames arrive just sees the newest.
    QMetaObject::invokeMethod(this, [this, id] { emit frameAvailable(id); }, Qt::QueuedConnection);
}

QVideoFrame FrameRegistry::newest(qint64 id) const
{
    QMutexLocker lock(&_mutex);
    return _frames.value(id);
}

} // namespace quorvale
