#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// What the lists QML shows have in common: rows held as values, roles by name, rows told apart by
// a key. An update that keeps the keys in their order announces only the stretch of rows whose
// values changed, so the views keep their delegates (and the focus or a menu open in one); any
// other update replaces the rows. How a row yields a field and its key is the subclass's.
class KeyedRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(_rows.size()); }

signals:
    // When the number of rows changed.
    void countChanged();
    // After every update.
    void contentChanged();

protected:
    KeyedRowsModel(QList<QByteArray> roles, QObject *parent);

    virtual QVariant fieldOf(const QVariant &row, int field) const = 0;
    // An invalid key tells rows apart by position.
    virtual QVariant keyOf(const QVariant &row) const = 0;

    void replaceRows(QVariantList rows);
    // The row whose key is that, or -1.
    int rowOfKey(const QVariant &key) const;
    const QVariantList &rowValues() const { return _rows; }

private:
    QHash<int, QByteArray> _roles;
    QVariantList _rows;
};

} // namespace quorvale
