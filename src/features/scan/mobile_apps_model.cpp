/*
 * Fills the store rows from the provider container on bind(), or empties them without one, then
 * signals that anyLink may differ.
 */
#include "features/scan/mobile_apps_model.h"

#include "app/providers/app_providers.h"

namespace quorvale {

MobileAppsModel::MobileAppsModel(QObject *parent) : AppBoundModel(parent), _stores(new MobileStoreRows(this)) {}

void MobileAppsModel::bind()
{
    Providers *container = providers();
    _stores->show(container ? *container->read(mobileStoresProvider) : QList<MobileStore>{});
    emit changed();
}

} // namespace quorvale
