#include "data/sync/sync_sql.h"

#include <type_traits>

namespace quorvale {

namespace {

void appendQuoted(QString &sql, const QString &name)
{
    sql += QLatin1Char('"');
    sql += name;
    sql += QLatin1Char('"');
}

// "a"<suffix>, "b"<suffix>, ... for the given column names.
template<typename Names>
void appendColumns(QString &sql, const Names &names, QLatin1String suffix)
{
    bool first = true;
    for (const auto &name : names) {
        if (!first)
            sql += QLatin1String(", ");
        first = false;
        if constexpr (std::is_same_v<std::decay_t<decltype(name)>, QString>)
            appendQuoted(sql, name);
        else
            appendQuoted(sql, name.first);
        sql += suffix;
    }
}

QString start(QLatin1String verb, const QString &table, qsizetype columns)
{
    QString sql;
    sql.reserve(64 + 28 * columns);
    sql += verb;
    appendQuoted(sql, table);
    return sql;
}

} // namespace

QString SyncSql::selectRow(const QString &table, const QStringList &columns)
{
    QString sql = QStringLiteral("SELECT ");
    if (columns.isEmpty())
        sql += QLatin1String("id");
    appendColumns(sql, columns, QLatin1String(""));
    sql += QLatin1String(" FROM ");
    appendQuoted(sql, table);
    sql += QLatin1String(" WHERE id = ?");
    return sql;
}

QString SyncSql::insertRow(const QString &table, const ColumnValues &values)
{
    QString sql = start(QLatin1String("INSERT INTO "), table, values.size());
    sql += QLatin1String(" (\"id\", ");
    appendColumns(sql, values, QLatin1String(""));
    sql += QLatin1String(") VALUES (?");
    for (qsizetype i = 0; i < values.size(); ++i)
        sql += QLatin1String(", ?");
    sql += QLatin1Char(')');
    return sql;
}

QString SyncSql::updateRow(const QString &table, const ColumnValues &values)
{
    QString sql = start(QLatin1String("UPDATE "), table, values.size());
    sql += QLatin1String(" SET ");
    appendColumns(sql, values, QLatin1String(" = ?"));
    sql += QLatin1String(" WHERE id = ?");
    return sql;
}

const QString &SyncSql::appendEntry()
{
    static const QString sql =
        QStringLiteral("INSERT INTO change_log (entity, row_id, fields, hlc, seen) VALUES (?, ?, ?, ?, ?)");
    return sql;
}

const QString &SyncSql::rowClocks()
{
    static const QString sql = QStringLiteral("SELECT * FROM field_clocks WHERE entity = ? AND row_id = ?");
    return sql;
}

const QString &SyncSql::setClocks()
{
    static const QString sql = QStringLiteral(
        "INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq, seen) "
        "SELECT ?, ?, value, ?, ?, ?, ? FROM json_each(?) WHERE true "
        "ON CONFLICT (entity, row_id, field) DO UPDATE SET hlc = excluded.hlc, device = excluded.device, "
        "seq = excluded.seq, seen = excluded.seen");
    return sql;
}

} // namespace quorvale
