#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace quorvale {

// The cameras the cover camera can switch to: {cameraId, name}.
class CameraRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { CameraIdRole = Qt::UserRole + 1, NameRole };

    using QAbstractListModel::QAbstractListModel;

    // Shows the (id, name) pairs; false when they are the ones shown already.
    bool show(const QList<std::pair<QString, QString>> &cameras);
    const QList<std::pair<QString, QString>> &cameras() const { return _cameras; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<std::pair<QString, QString>> _cameras;
};

} // namespace quorvale
