#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// Screens reach the application root (for the tour and the shortcuts dialog) through the item
// tree they are shown in: `AppRoot.of(this)` is the nearest ancestor whose `applicationRoot` is
// true, or null when the screen is shown without one (tests).
class AppRootLookup : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppRoot)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QQuickItem *of(QQuickItem *item);
};

} // namespace quorvale
