#pragma once

#include "app/providers/providers.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

class AppStartup;

// A view model that reads the running application: it binds again on every start and restart of
// `app`, and tells its views `changed` then and whenever the interface language changes.
//
// QML: SomeModel { app: App }. Without a started application the model shows its defaults.
class AppBoundModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(quorvale::AppStartup *app READ app WRITE setApp NOTIFY appChanged)
    Q_MOC_INCLUDE("app/startup/app_startup.h")

public:
    explicit AppBoundModel(QObject *parent = nullptr);
    ~AppBoundModel() override;

    AppStartup *app() const;
    void setApp(AppStartup *app);
    // Without an application object (tests, measurements): binds to a container of one's own.
    void setProviders(Providers *providers);

signals:
    void appChanged();
    void changed();

protected:
    // Takes what the model shows from the application as it is now; ends by emitting `changed`.
    virtual void bind() = 0;
    // The running application's providers (none before a start), else the ones handed in.
    Providers *providers() const;

    QPointer<AppStartup> _app;

private:
    // Binds again when the start changed what the model reads since it last bound.
    void statusChanged();

    QPointer<Providers> _ownProviders;
    // The status and providers the model last bound to through `app`.
    int _boundStatus = -1;
    const Providers *_boundProviders = nullptr;
};

} // namespace quorvale
