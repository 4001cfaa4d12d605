#pragma once

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

class AppDatabase;
class AppStartup;

// Whether the introduction should open by itself on this start. The first start that finds no
// "ui.intro" decides once and records the decision: "shown" on a fresh installation (answer yes),
// "existing" when the installation was already used (collection, wishlist, shelves, synchronised
// preferences or one of the user's settings present; answer no). Later starts answer no.
// Failures of the database pass on to the caller.
QCoro::Task<bool> shouldShowIntro(AppDatabase &database);

// The root's first-run check: `FirstRun.check(App, show => ...)`. `show` is called once with the
// answer; when the application is not running or the database fails, it is not called at all.
class FirstRunQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FirstRun)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE void check(quorvale::AppStartup *app, const QJSValue &show);
};

} // namespace quorvale
