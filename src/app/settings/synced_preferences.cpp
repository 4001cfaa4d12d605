/*
 * Stores preferences as table rows in which a deleted preference keeps its row with a flag set, so
 * a deletion can be told from a key that was never stored. Reads share one query: readCurrent()
 * fetches the rows and readStored() flattens its result. Writes go to _writer, which is either the
 * function handed in or a direct upsert.
 */
#include "app/settings/synced_preferences.h"

#include "data/db/app_database.h"

#include <QDateTime>

namespace quorvale {
namespace {

// QStringLiteral cannot appear inside a coroutine body with this compiler.
const QString upsertSql = QStringLiteral(
    "INSERT INTO synced_prefs (id, value, deleted, created_at, updated_at) VALUES (?, ?, ?, ?, ?) "
    "ON CONFLICT(id) DO UPDATE SET value = excluded.value, deleted = excluded.deleted, "
    "updated_at = excluded.updated_at");
const QString selectSql = QStringLiteral("SELECT id, value, deleted FROM synced_prefs WHERE id IN (%1)");
const QString idColumn = QStringLiteral("id");
const QString valueColumn = QStringLiteral("value");
const QString deletedColumn = QStringLiteral("deleted");

QCoro::Task<void> ignoreCount(QCoro::Task<int> task)
{
    co_await std::move(task);
}

// Until the change-recording writer serves this table, rows are written in place.
SyncedPreferences::Writer directWriter(std::shared_ptr<AppDatabase> database)
{
    // Not a coroutine itself: braced lists inside coroutine bodies trip this compiler.
    return [database](QString key, std::optional<QString> value) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Both times serve a new row; for an existing one the upsert leaves created_at alone. An
        // absent value is stored as "" with deleted = 1.
        const QVariantList args{key, value.value_or(QString()), value ? 0 : 1, now, now};
        return ignoreCount(database->execute(upsertSql, args, QSet<QString>{SyncedPreferences::table}));
    };
}

} // namespace

// _database is declared before _writer and so is set first; directWriter() has to take the member
// because the parameter has been moved from by then.
SyncedPreferences::SyncedPreferences(std::shared_ptr<AppDatabase> database, Writer writer)
    : _database(std::move(database)), _writer(writer ? std::move(writer) : directWriter(_database))
{
}

QCoro::Task<QHash<QString, QString>> SyncedPreferences::readStored(QStringList keys) const
{
    QHash<QString, QString> stored;
    const auto current = co_await readCurrent(keys);
    for (auto it = current.begin(); it != current.end(); ++it)
        stored.insert(it.key(), it.value().value_or(QString()));
    co_return stored;
}

QCoro::Task<QHash<QString, std::optional<QString>>> SyncedPreferences::readCurrent(QStringList keys) const
{
    QStringList marks;
    QVariantList args;
    for (const QString &key : keys) {
        // One placeholder per key: two keys give "IN (?,?)", with the keys bound in the same
        // order.
        marks << QString(QLatin1Char('?'));
        args << key;
    }
    const SqlRows rows = co_await _database->select(
        selectSql.arg(marks.join(QLatin1Char(','))), args);
    QHash<QString, std::optional<QString>> current;
    for (const SqlRow &row : rows) {
        const bool deleted = row.value(deletedColumn).toLongLong() != 0;
        // A key without a row gets no entry, which differs from the none of a deleted row.
        current.insert(row.value(idColumn).toString(),
                       deleted ? std::nullopt : std::optional<QString>(row.value(valueColumn).toString()));
    }
    co_return current;
}

QCoro::Task<void> SyncedPreferences::write(QString key, std::optional<QString> value) const
{
    co_await _writer(std::move(key), std::move(value));
}

} // namespace quorvale
