#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A short list of ready-made rows for the sync screen (conflicts, devices, change-log entries);
// each row is a map under the role "entry".
class SyncRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sync screen's model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    explicit SyncRowsModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "entry"}}; }

    void setRows(QList<QVariantMap> rows);

signals:
    void countChanged();

private:
    QList<QVariantMap> _rows;
};

} // namespace quorvale
