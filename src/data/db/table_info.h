#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace quorvale {

enum class ColumnType { Text, Integer, Real, Boolean, Bytes, TextList };

// One declared column; the SQL text of the column follows from these facts alone.
struct ColumnInfo {
    QString name;       // SQL name, snake case
    QString fieldName;  // name in the records, lower camel case
    ColumnType type = ColumnType::Text;
    bool nullable = false;
    QString defaultLiteral; // SQL literal, empty when the column has no default
    bool autoIncrement = false;

    bool hasDefault() const { return !defaultLiteral.isEmpty(); }
    bool requiredOnInsert() const { return !nullable && !hasDefault() && !autoIncrement; }
    QString sqlType() const;
    // The constraint written after type and default: the 0/1 check of a boolean, or the key clause
    // of an autoincrementing integer.
    QString constraint() const;
    // "\"name\" TYPE NOT NULL DEFAULT x CHECK (...)", as created and as added by an upgrade.
    QString definition() const;
};

// Column values of one write, in column order, keyed by SQL name; a null QVariant writes NULL.
using ColumnValues = QList<std::pair<QString, QVariant>>;

class TableInfo {
public:
    TableInfo(QString name, QList<ColumnInfo> columns, QStringList primaryKey, bool synchronised,
              bool withoutRowid = false);

    const QString &name() const { return _name; }
    const QList<ColumnInfo> &columns() const { return _columns; }
    const QStringList &primaryKey() const { return _primaryKey; }
    QStringList columnNames() const;
    // True for the 13 tables that begin with id, created_at, updated_at and deleted.
    bool isSynchronised() const { return _synchronised; }
    const ColumnInfo *column(const QString &name) const;
    bool hasAutoIncrement() const;
    // Stored in its primary key's own B-tree: one seek per written row instead of a row B-tree and
    // a key index, for tables written far more often than they are read whole.
    bool isWithoutRowid() const { return _withoutRowid; }

    // Under another name when one is given: a table rebuilt in a new shape is made beside the old one.
    QString createStatement(const QString &as = {}) const;
    QString addColumnStatement(const QString &column) const;

    // The insert/update check: throws InvalidDataError naming every failing field, one per line,
    // after the record's text form.
    void validateIntegrity(const ColumnValues &values, bool isInserting, const QString &recordText) const;

private:
    QString _name;
    QList<ColumnInfo> _columns;
    QStringList _primaryKey;
    bool _synchronised;
    bool _withoutRowid;
};

// A plain index on one column.
struct IndexInfo {
    QString name;
    QString table;
    QString column;

    QString createStatement() const;
};

// SQL identifier in double quotes, inner quotes doubled.
QString quoteIdentifier(const QString &name);

} // namespace quorvale
