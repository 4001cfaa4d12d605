#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace quorvale {

// The column names of one statement's result, shared by all rows of that result.
class SqlColumnNames {
public:
    explicit SqlColumnNames(QStringList names);

    const QStringList &names() const { return _names; }
    int indexOf(const QString &name) const { return _index.value(name, -1); }

private:
    QStringList _names;
    QHash<QString, int> _index;
};

// One result row: values found by column name or position. SQL NULL is a null QVariant; integers
// are qint64, reals double, texts QString and blobs QByteArray.
class SqlRow {
public:
    SqlRow() = default;
    SqlRow(std::shared_ptr<const SqlColumnNames> columns, QVariantList values)
        : _columns(std::move(columns)), _values(std::move(values))
    {
    }

    int size() const { return int(_values.size()); }
    bool contains(const QString &name) const { return _columns && _columns->indexOf(name) >= 0; }
    // The value under the column label; a null QVariant when the row has no such column.
    QVariant value(const QString &name) const;
    const QVariant &at(int index) const { return _values.at(index); }
    const QVariantList &values() const { return _values; }
    QStringList columnNames() const { return _columns ? _columns->names() : QStringList(); }
    QVariantMap toMap() const;

private:
    std::shared_ptr<const SqlColumnNames> _columns;
    QVariantList _values;
};

using SqlRows = QList<SqlRow>;

} // namespace quorvale
