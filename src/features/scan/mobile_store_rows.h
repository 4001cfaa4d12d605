#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

struct MobileStore;

// The mobile apps card's stores: {storeId, name, platforms, link}, link "" where the phone edition
// cannot be had (yet).
class MobileStoreRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { StoreIdRole = Qt::UserRole + 1, NameRole, PlatformsRole, LinkRole };

    struct Row {
        QString storeId;
        QString name;
        QString platforms;
        QString link;
    };

    using QAbstractListModel::QAbstractListModel;

    void show(const QList<MobileStore> &stores);
    bool anyLink() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> _rows;
};

} // namespace quorvale
