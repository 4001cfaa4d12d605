#include "features/shelves/shelf_screen_base.h"

#include "app/providers/providers.h"
#include "app/startup/app_startup.h"

namespace quorvale {

ShelfScreenBase::ShelfScreenBase(QObject *parent) : QObject(parent) {}

void ShelfScreenBase::setApp(AppStartup *app)
{
    if (_app == app)
        return;
    if (_app)
        disconnect(_app, nullptr, this, nullptr);
    _app = app;
    if (_app)
        connect(_app, &AppStartup::statusChanged, this, &ShelfScreenBase::rebind);
    rebind();
    emit appChanged();
}

void ShelfScreenBase::setProviders(Providers *providers)
{
    _providers = providers;
    bind(providers);
}

void ShelfScreenBase::rebind()
{
    Providers *current = _app && _app->status() == AppStartup::Status::Ready ? _app->providers() : nullptr;
    if (current == _providers && current)
        return;
    setProviders(current);
}

} // namespace quorvale
