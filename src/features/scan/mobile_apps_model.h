#pragma once

#include "app/startup/app_bound_model.h"
#include "features/scan/mobile_store_rows.h"

#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The stores of the phone edition for the mobile apps card. QML: MobileAppsModel { app: App }
class MobileAppsModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::MobileStoreRows *stores READ stores CONSTANT)
    Q_PROPERTY(bool anyLink READ anyLink NOTIFY changed)

public:
    explicit MobileAppsModel(QObject *parent = nullptr);

    MobileStoreRows *stores() const { return _stores; }
    bool anyLink() const { return _stores->anyLink(); }

private:
    void bind() override;

    MobileStoreRows *_stores;
};

} // namespace quorvale
