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
    if (_app) {
        connect(_app, &AppStartup::statusChanged, this, &AppBoundModel::statusChanged);
        _boundStatus = int(_app->status());
        _boundProviders = _app->providers();
    }
    bind();
    emit appChanged();
}

void AppBoundModel::statusChanged()
{
    // A model made while the status changes (the running application's screens are made when it
    // becomes ready) hears that very change after it has bound already: binding again would start
    // every read it began a second time.
    if (!_app || (int(_app->status()) == _boundStatus && _app->providers() == _boundProviders))
        return;
    _boundStatus = int(_app->status());
    _boundProviders = _app->providers();
    bind();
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
