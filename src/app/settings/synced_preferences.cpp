#include "app/settings/synced_preferences.h"

#include "data/db/app_database.h"

#include <QDateTime>

namespace quorvale {
namespace {

// Until the change-recording writer serves this table, rows are written in place.
SyncedPreferences::Writer directWriter(std::shared_ptr<AppDatabase> database)
{
    return [database](QString key, std::optional<QString> value) -> QCoro::Task<void> {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        co_await database->execute(
            QStringLiteral("INSERT INTO synced_prefs (id, value, deleted, created_at, updated_at) "
                           "VALUES (?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET value = excluded.value, "
                           "deleted = excluded.deleted, updated_at = excluded.updated_at"),
            {key, value.value_or(QString()), value ? 0 : 1, now, now}, {SyncedPreferences::table});
    };
}

} // namespace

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
        marks << QStringLiteral("?");
        args << key;
    }
    const SqlRows rows = co_await _database->select(
        QStringLiteral("SELECT id, value, deleted FROM synced_prefs WHERE id IN (%1)").arg(marks.join(',')), args);
    QHash<QString, std::optional<QString>> current;
    for (const SqlRow &row : rows) {
        const bool deleted = row.value(QStringLiteral("deleted")).toLongLong() != 0;
        current.insert(row.value(QStringLiteral("id")).toString(),
                       deleted ? std::nullopt : std::optional<QString>(row.value(QStringLiteral("value")).toString()));
    }
    co_return current;
}

QCoro::Task<void> SyncedPreferences::write(QString key, std::optional<QString> value) const
{
    co_await _writer(std::move(key), std::move(value));
}

} // namespace quorvale
