#pragma once

#include "app/tour/tour_steps.h"

#include <QObject>
#include <QQmlEngine>
#include <QRectF>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace quorvale {

// The running tour: the index of the current step or -1, and which step each index points at now.
// Steps whose anchors are not on screen are skipped in the direction of travel.
class TourController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(bool running READ running NOTIFY indexChanged)
    Q_PROPERTY(bool storeModeAvailable MEMBER _storeModeAvailable NOTIFY indexChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)

public:
    struct Target {
        QString anchor;
        QRectF rect;
    };
    using RectFinder = std::function<std::optional<QRectF>(const QString &anchor)>;

    explicit TourController(QObject *parent = nullptr);

    int index() const { return _index; }
    bool running() const { return _index >= 0; }
    int stepCount() const { return int(tourSteps().size()); }
    bool forward() const { return _forward; }
    void setRectFinder(RectFinder finder) { _finder = std::move(finder); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    Q_INVOKABLE void end();
    // The card's buttons: remember the direction, then move.
    Q_INVOKABLE void goNext();
    Q_INVOKABLE void goBack();

    std::optional<Target> target(int step) const;
    // The steps that have a target now, in order.
    QList<int> visibleSteps() const;

    // What the overlay shows for the current step: {} without a target, else id, titleKey, textKey,
    // anchor, rect, position (0-based among visible steps), count, first, last.
    Q_INVOKABLE QVariantMap view() const;
    Q_INVOKABLE static QSizeF maxCardSize(QSizeF window);
    Q_INVOKABLE static QPointF cardPosition(QSizeF window, QSizeF card, QRectF hole);
    // The check after a frame built for `builtIndex`: skips a step without target in the direction
    // of travel. Gives true when the target moved away from `lastRect` and the overlay must follow.
    Q_INVOKABLE bool afterFrame(int builtIndex, const QVariant &lastRect);

signals:
    void indexChanged();

private:
    void setIndex(int index);

    int _index = -1;
    bool _forward = true;
    bool _storeModeAvailable = false;
    RectFinder _finder;
};

} // namespace quorvale
