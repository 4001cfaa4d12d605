#pragma once

#include "app/startup/app_startup.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

class Providers;

// What the shelf screens' models share: they read what they show from the running application's
// providers, bound again whenever the application (re)starts. Without a started application they
// show nothing and change nothing.
class ShelfScreenBase : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(quorvale::AppStartup *app READ app WRITE setApp NOTIFY appChanged)

public:
    explicit ShelfScreenBase(QObject *parent = nullptr);

    AppStartup *app() const { return _app; }
    void setApp(AppStartup *app);
    // Binds to a container directly (tests, benchmarks).
    void setProviders(Providers *providers);

signals:
    void appChanged();

protected:
    // Called with the container to read from, or null when there is none (any more).
    virtual void bind(Providers *providers) = 0;
    Providers *providers() const { return _providers; }

private:
    void rebind();

    QPointer<AppStartup> _app;
    QPointer<Providers> _providers;
};

} // namespace quorvale
