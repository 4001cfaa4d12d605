#pragma once

#include "quor_vision/lib/quor_vision.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace quorvale {

using CameraLister = std::function<QCoro::Task<QList<CameraDevice>>()>;

// The cameras, listed at once and then every 3 s for as long as the object lives; `changed` is
// emitted for the first list (even an empty one) and afterwards only when a camera came, went or
// was renamed.
class CameraListWatch : public QObject {
    Q_OBJECT
public:
    explicit CameraListWatch(CameraLister lister, std::chrono::milliseconds interval = std::chrono::seconds(3),
                             QObject *parent = nullptr);

    const QList<CameraDevice> &cameras() const { return _cameras; }
    bool listed() const { return _signature.has_value(); }

    // One id and name per line.
    static QString signature(const QList<CameraDevice> &cameras);

signals:
    void changed();

private:
    QCoro::Task<void> check();

    CameraLister _lister;
    QTimer _timer;
    std::optional<QString> _signature;
    QList<CameraDevice> _cameras;
};

} // namespace quorvale
