#pragma once

#include "app/components/gadget_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace quorvale {

struct MobileStore;

// A store of the phone edition; `link` "" where the edition cannot be had there (yet).
struct MobileStoreRow {
    Q_GADGET
    Q_PROPERTY(QString storeId MEMBER storeId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString platforms MEMBER platforms)
    Q_PROPERTY(QString link MEMBER link)

public:
    QString storeId;
    QString name;
    QString platforms;
    QString link;

    bool operator==(const MobileStoreRow &) const = default;
};

// The mobile apps card's stores, known by their id.
class MobileStoreRows : public quorvale::GadgetListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit MobileStoreRows(QObject *parent = nullptr);

    void show(const QList<MobileStore> &stores);
    bool anyLink() const;
};

} // namespace quorvale
