/*
 * Builds SELECT, INSERT and UPDATE texts as plain strings; one helper quotes and joins the column
 * names for the three, with a suffix that turns the list into assignments for UPDATE.
 */
#include "data/db/row_statements.h"

#include "data/db/table_info.h"

namespace quorvale {

namespace {

// "a"<suffix>, "b"<suffix>, ...
void appendNames(QString &sql, const QStringList &names, QLatin1String suffix)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            sql += QLatin1String(", ");
        sql += quoteIdentifier(names.at(i));
        sql += suffix;
    }
}

} // namespace

QString RowStatements::select(const QString &table, const QStringList &columns)
{
    QString sql = QStringLiteral("SELECT ");
    appendNames(sql, columns, QLatin1String(""));
    return sql + QLatin1String(" FROM ") + quoteIdentifier(table);
}

QString RowStatements::insert(const QString &table, const QStringList &columns)
{
    QString sql = QLatin1String("INSERT INTO ") + quoteIdentifier(table);
    // Without names the form below would still ask for one value, so this case needs a text of its
    // own.
    if (columns.isEmpty())
        return sql + QLatin1String(" DEFAULT VALUES");
    sql += QLatin1String(" (");
    appendNames(sql, columns, QLatin1String(""));
    // The first mark is part of this text, so the loop starts at 1: three columns add two more.
    sql += QLatin1String(") VALUES (?");
    for (qsizetype i = 1; i < columns.size(); ++i)
        sql += QLatin1String(", ?");
    return sql + QLatin1Char(')');
}

QString RowStatements::update(const QString &table, const QStringList &columns)
{
    QString sql = QLatin1String("UPDATE ") + quoteIdentifier(table) + QLatin1String(" SET ");
    appendNames(sql, columns, QLatin1String(" = ?"));
    return sql;
}

} // namespace quorvale
