#include "app/startup/app_bound_model.h"

#include "app/providers/providers.h"
#include "app/startup/app_startup.h"
#include "l10n/l10n_notifier.h"

namespace quorvale {

AppBoundModel::AppBoundModel(QObject *parent) : QObject(parent)
{
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, &AppBoundModel::changed);
}

AppBoundModel::~AppBoundModel() = default;

AppStartup *AppBoundModel::app() const
{
    return _app;
}

void AppBoundModel::setApp(AppStartup *app)
{
    if (_app == app)
        return;
    if (_app)
        disconnect(_app, nullptr, this, nullptr);
    _app = app;
    if (_app)
        connect(_app, &AppStartup::statusChanged, this, [this] { bind(); });
    bind();
    emit appChanged();
}

void AppBoundModel::setProviders(Providers *providers)
{
    if (providers == _ownProviders && providers)
        return;
    _ownProviders = providers;
    bind();
}

Providers *AppBoundModel::providers() const
{
    return _app ? _app->providers() : _ownProviders.data();
}

} // namespace quorvale
