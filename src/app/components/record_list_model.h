#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A list that QML shows row by row, each row a record of named fields. The roles are fixed when
// the list is made; delegates read them as required properties. Rows are found by the value of
// their id field, so an action names the row the user meant even after the list changed.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // `idRole` names the field that tells rows apart; without one, rows are told apart by position.
    explicit RecordListModel(QList<QByteArray> roles, QByteArray idRole = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    const QList<QVariantMap> &rows() const { return _rows; }
    // The row with the id, or -1.
    Q_INVOKABLE int indexOf(const QVariant &id) const;
    // The field of the row with the id; an invalid value when there is no such row.
    Q_INVOKABLE QVariant value(const QVariant &id, const QString &field) const;
    // The field of the row at a position (keyboard and menu choices arrive as positions).
    Q_INVOKABLE QVariant valueAt(int row, const QString &field) const;

    // Replaces the rows. When the ids stay the same in the same order, only the rows whose fields
    // changed are announced, so the views keep their delegates (and the focus in them).
    void setRows(QList<QVariantMap> rows);

signals:
    void countChanged();

private:
    bool sameIds(const QList<QVariantMap> &rows) const;

    QList<QByteArray> _roles;
    QByteArray _idRole;
    QList<QVariantMap> _rows;
};

} // namespace quorvale
