#include "features/scan/mobile_apps_model.h"

#include "app/providers/app_providers.h"

namespace quorvale {

MobileAppsModel::MobileAppsModel(QObject *parent) : AppBoundModel(parent) {}

QVariantList MobileAppsModel::entriesOf(const QList<MobileStore> &stores)
{
    QVariantList entries;
    for (const MobileStore &store : stores) {
        const std::optional<QUrl> link = store.link();
        entries.append(QVariantMap{{QStringLiteral("id"), store.id},
                                   {QStringLiteral("name"), store.name},
                                   {QStringLiteral("platforms"), store.platforms},
                                   {QStringLiteral("link"), link ? link->toString(QUrl::FullyEncoded) : QString()}});
    }
    return entries;
}

void MobileAppsModel::bind()
{
    _stores.clear();
    _anyLink = false;
    if (Providers *container = providers()) {
        _stores = entriesOf(*container->read(mobileStoresProvider));
        for (const QVariant &entry : std::as_const(_stores))
            _anyLink = _anyLink || !entry.toMap().value(QStringLiteral("link")).toString().isEmpty();
    }
    emit changed();
}

} // namespace quorvale
