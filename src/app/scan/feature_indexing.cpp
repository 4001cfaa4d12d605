#include "app/scan/feature_indexing.h"

#include "app/providers/scan_providers.h"
#include "app/startup/app_startup.h"

namespace quorvale {

void FeatureIndexing::setApp(AppStartup *app)
{
    if (_app == app)
        return;
    _app = app;
    emit appChanged();
}

void FeatureIndexing::start()
{
    if (_app && _app->providers())
        startFeatureIndexing(*_app->providers());
}

} // namespace quorvale
