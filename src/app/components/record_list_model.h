#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A short list of small records that QML shows in a Repeater or a view. Each record is a
// Q_GADGET; its properties are the rows' roles by name, so a delegate declares them as
// `required property`. Rows are known by an id: a new list with the same ids in the same order
// changes its rows in place, which keeps the delegates (and a view's position); any other list
// replaces them all.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(_rows.size()); }

signals:
    void countChanged();

protected:
    RecordListModel(const QMetaObject &record, QObject *parent);

    void replace(QList<QVariant> rows, QStringList ids);
    const QVariant &rowAt(qsizetype row) const { return _rows.at(row); }
    qsizetype rowOf(const QString &id) const { return _ids.indexOf(id); }

private:
    const QMetaObject &_record;
    QList<QVariant> _rows;
    QStringList _ids;
};

// The list of one record type; `idOf` names the member that identifies a record.
template <class Record, auto idOf>
class RecordList : public RecordListModel {
public:
    explicit RecordList(QObject *parent = nullptr) : RecordListModel(Record::staticMetaObject, parent) {}

    void setRecords(const QList<Record> &records)
    {
        QList<QVariant> rows;
        QStringList ids;
        rows.reserve(records.size());
        ids.reserve(records.size());
        for (const Record &record : records) {
            rows.append(QVariant::fromValue(record));
            ids.append(record.*idOf);
        }
        replace(std::move(rows), std::move(ids));
    }

    QList<Record> records() const
    {
        QList<Record> all;
        for (int row = 0; row < count(); ++row)
            all.append(rowAt(row).template value<Record>());
        return all;
    }

    // The record of that id, if listed.
    std::optional<Record> find(const QString &id) const
    {
        const qsizetype row = rowOf(id);
        return row < 0 ? std::nullopt : std::optional<Record>(rowAt(row).template value<Record>());
    }
};

} // namespace quorvale
