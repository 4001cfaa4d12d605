#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QVideoFrame>

namespace quorvale {

// The channel seam's picture hand-over: the host registers a live feed, publishes each new frame
// under its id, and the library's preview asks for the newest frame of the id it was given. Ids are
// never reused within a process; -1 names no feed.
class FrameRegistry : public QObject {
    Q_OBJECT
public:
    static FrameRegistry &instance();

    qint64 add();
    void remove(qint64 id);
    bool contains(qint64 id) const;
    // Any thread. A frame for an id that is not (or no longer) registered is dropped.
    void publish(qint64 id, const QVideoFrame &frame);
    // Any thread. An invalid frame before the first one and after removal.
    QVideoFrame newest(qint64 id) const;

signals:
    // Delivered on the registry's (main) thread.
    void frameAvailable(qint64 id);

private:
    FrameRegistry() = default;

    mutable QMutex _mutex;
    qint64 _next = 1;
    QHash<qint64, QVideoFrame> _frames;
};

} // namespace quorvale
