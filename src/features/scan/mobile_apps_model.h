#pragma once

#include "app/startup/app_bound_model.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

struct MobileStore;

// The stores of the phone edition for the mobile apps card: each {id, name, platforms, link},
// link "" where the edition cannot be had (yet). QML: MobileAppsModel { app: App }
class MobileAppsModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList stores READ stores NOTIFY changed)
    Q_PROPERTY(bool anyLink READ anyLink NOTIFY changed)

public:
    explicit MobileAppsModel(QObject *parent = nullptr);

    QVariantList stores() const { return _stores; }
    bool anyLink() const { return _anyLink; }

    // The card's entries for a store list.
    static QVariantList entriesOf(const QList<MobileStore> &stores);

private:
    void bind() override;

    QVariantList _stores;
    bool _anyLink = false;
};

} // namespace quorvale
