#pragma once

#include "app/components/keyed_rows_model.h"

#include <QStringList>
#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A list that QML shows row by row, each row a record of named fields (for rows no `Q_GADGET`
// describes). The roles are fixed when the list is made; delegates read them as required
// properties. Rows are found by the value of their id field, so an action names the row the user
// meant even after the list changed.
class RecordListModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // `idRole` names the field that tells rows apart; without one, rows are told apart by position.
    explicit RecordListModel(QList<QByteArray> roles, QByteArray idRole = {}, QObject *parent = nullptr);

    QList<QVariantMap> rows() const;
    // The row with the id, or -1.
    Q_INVOKABLE int indexOf(const QVariant &id) const;
    // The field of the row with the id; an invalid value when there is no such row.
    Q_INVOKABLE QVariant value(const QVariant &id, const QString &field) const;
    // The field of the row at a position (keyboard and menu choices arrive as positions).
    Q_INVOKABLE QVariant valueAt(int row, const QString &field) const;

    void setRows(const QList<QVariantMap> &rows);

protected:
    QVariant fieldOf(const QVariant &row, int field) const override;
    QVariant keyOf(const QVariant &row) const override;

private:
    QStringList _fields;
    QString _idField;
};

} // namespace quorvale
