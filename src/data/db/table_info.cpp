/*
 * Turns column and table descriptions into SQLite statements and checks the values of a write
 * against the same descriptions. A column's text is put together in one place, from its type,
 * nullability, default and constraint, and both table creation and column addition use it, so the
 * two cannot drift apart. The check works on the given values alone and runs no SQL.
 */
#include "data/db/table_info.h"

#include "data/db/database_error.h"

namespace quorvale {

QString quoteIdentifier(const QString &name)
{
    // Works on a copy because replace changes the string in place; a"b becomes "a""b".
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ColumnInfo::sqlType() const
{
    switch (type) {
    case ColumnType::Text:
    case ColumnType::TextList:
        return QStringLiteral("TEXT");
    case ColumnType::Integer:
    case ColumnType::Boolean:
        return QStringLiteral("INTEGER");
    case ColumnType::Real:
        return QStringLiteral("REAL");
    case ColumnType::Bytes:
        return QStringLiteral("BLOB");
    }
    return {};
}

QString ColumnInfo::constraint() const
{
    // SQLite takes AUTOINCREMENT only inside the column's own PRIMARY KEY clause, so
    // createStatement leaves out the table-level key for such a table.
    if (autoIncrement)
        return QStringLiteral("PRIMARY KEY AUTOINCREMENT");
    // A NULL passes this check in SQLite, so a nullable boolean can still be empty.
    if (type == ColumnType::Boolean)
        return QStringLiteral("CHECK (%1 IN (0, 1))").arg(quoteIdentifier(name));
    return {};
}

QString ColumnInfo::definition() const
{
    // A non-null boolean "deleted" with default 0 gives: "deleted" INTEGER NOT NULL DEFAULT 0
    // CHECK ("deleted" IN (0, 1)).
    QString text = quoteIdentifier(name) + QLatin1Char(' ') + sqlType();
    text += nullable ? QLatin1String(" NULL") : QLatin1String(" NOT NULL");
    if (hasDefault())
        text += QLatin1String(" DEFAULT ") + defaultLiteral;
    const QString extra = constraint();
    if (!extra.isEmpty())
        text += QLatin1Char(' ') + extra;
    return text;
}

TableInfo::TableInfo(QString name, QList<ColumnInfo> columns, QStringList primaryKey, bool synchronised,
                     bool withoutRowid)
    : _name(std::move(name)), _columns(std::move(columns)), _primaryKey(std::move(primaryKey)),
      _synchronised(synchronised), _withoutRowid(withoutRowid)
{
}

QStringList TableInfo::columnNames() const
{
    QStringList names;
    names.reserve(_columns.size());
    for (const ColumnInfo &c : _columns)
        names.append(c.name);
    return names;
}

// The pointer leads into this object's own column list and must not outlive it; an unknown name
// gives nullptr.
const ColumnInfo *TableInfo::column(const QString &name) const
{
    for (const ColumnInfo &c : _columns) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

bool TableInfo::hasAutoIncrement() const
{
    for (const ColumnInfo &c : _columns) {
        if (c.autoIncrement)
            return true;
    }
    return false;
}

QString TableInfo::createStatement(const QString &as) const
{
    QStringList parts;
    for (const ColumnInfo &c : _columns)
        parts.append(c.definition());
    QString text = QLatin1String("CREATE TABLE IF NOT EXISTS ") + quoteIdentifier(as.isEmpty() ? _name : as) + QLatin1String(" (")
        + parts.join(QLatin1String(", "));
    // A second PRIMARY KEY clause would make SQLite reject the statement, so the table-level key
    // is written only when no column carries its own.
    if (!hasAutoIncrement()) {
        QStringList keys;
        for (const QString &k : _primaryKey)
            keys.append(quoteIdentifier(k));
        text += QLatin1String(", PRIMARY KEY (") + keys.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    return text + (_withoutRowid ? QLatin1String(") WITHOUT ROWID;") : QLatin1String(");"));
}

// SQLite adds a NOT NULL column only when it has a non-null default, so a column meant for an
// upgrade needs one or must be nullable.
QString TableInfo::addColumnStatement(const QString &columnName) const
{
    const ColumnInfo *c = column(columnName);
    if (!c)
        throw DatabaseError(QStringLiteral("Table %1 has no column %2").arg(_name, columnName));
    return QLatin1String("ALTER TABLE ") + quoteIdentifier(_name) + QLatin1String(" ADD COLUMN ") + c->definition()
        + QLatin1Char(';');
}

void TableInfo::validateIntegrity(const ColumnValues &values, bool isInserting, const QString &recordText) const
{
    QStringList failures;
    for (const ColumnInfo &c : _columns) {
        const QVariant *given = nullptr;
        for (const auto &[name, value] : values) {
            if (name == c.name) {
                given = &value;
                break;
            }
        }
        // An explicit null fails even where a default exists, since SQLite applies defaults only
        // to columns left out. A left-out column fails only on insert; an update may name just the
        // columns it changes.
        if (given && given->isNull() && !c.nullable)
            failures.append(c.fieldName + QLatin1String(": must not be null"));
        else if (!given && isInserting && c.requiredOnInsert())
            failures.append(c.fieldName + QLatin1String(": is required on insert"));
    }
    // Both texts go into one arg call, so a "%2" inside the record text is not taken for a
    // placeholder.
    if (!failures.isEmpty())
        throw InvalidDataError(QStringLiteral("Invalid data: %1\n%2").arg(recordText, failures.join(QLatin1Char('\n'))));
}

QString IndexInfo::createStatement() const
{
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(name, table, column);
}

} // namespace quorvale
