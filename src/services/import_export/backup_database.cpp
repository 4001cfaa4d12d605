#include "services/import_export/backup_database.h"

#include "core/failure_log.h"
#include "core/ids.h"
#include "core/log_categories.h"
#include "data/db/app_database.h"
#include "data/db/database_connection.h"
#include "data/db/search_indexer.h"
#include "l10n/l10n_lookup.h"
#include "services/import_export/backup_manifest.h"

#include <QSet>

#include <algorithm>

#include <sqlite3.h>

namespace quorvale {
namespace {

const QString attachSql = QStringLiteral("ATTACH DATABASE ? AS bak");
const QString detachSql = QStringLiteral("DETACH DATABASE bak");
const QString settingSql = QStringLiteral(
    "INSERT INTO main.app_settings (\"key\", \"value\") VALUES (?, ?) ON CONFLICT(\"key\") DO UPDATE SET \"value\" = excluded.\"value\"");
const QString lastPushedKey = QStringLiteral("sync.lastPushedSeq");

[[noreturn]] void invalid()
{
    throw BackupException(currentL10n().backupInvalid());
}

// Runs work(c) with the file attached as "bak" and the schema of attached files untrusted
// meanwhile, so nothing a backup's schema names can run functions with side effects on our
// connection. The file is detached again whatever happens; when the work failed, its error is the
// one that propagates.
template<typename Work>
void withAttached(DatabaseConnection &c, const QString &path, Work work)
{
    int trusted = 1;
    sqlite3_db_config(c.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted);
    sqlite3_db_config(c.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    const auto restoreTrust = [&] { sqlite3_db_config(c.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, trusted, nullptr); };
    try {
        c.execute(attachSql, {path});
    } catch (...) {
        restoreTrust();
        throw;
    }
    try {
        work();
    } catch (...) {
        try {
            c.execute(detachSql);
        } catch (...) {
            logCaught(lcBackup, QStringLiteral("Detaching the backup after a failure"), std::current_exception());
        }
        restoreTrust();
        throw;
    }
    try {
        c.execute(detachSql);
    } catch (...) {
        restoreTrust();
        throw;
    }
    restoreTrust();
}

// SQLite's own refusals of a damaged or foreign file mean an invalid backup.
template<typename Work>
void refusingDamage(Work work)
{
    try {
        work();
    } catch (const DatabaseError &error) {
        const int primary = error.sqliteCode() & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            invalid();
        throw;
    }
}

// The schema checks on an attached file.
void checkAttached(DatabaseConnection &c, bool thorough)
{
    if (thorough) {
        const SqlRows result = c.select(QStringLiteral("PRAGMA bak.quick_check"));
        if (result.size() != 1 || result.first().at(0).toString() != QLatin1String("ok"))
            invalid();
    }
    if (c.selectValue(QStringLiteral("SELECT COUNT(*) FROM bak.sqlite_schema WHERE type IN ('view', 'trigger')")).toLongLong()
        > 0)
        invalid();
    for (const TableInfo *table : AppDatabase::allTables()) {
        const std::optional<SqlRow> entry = c.selectOne(
            QStringLiteral("SELECT type, sql FROM bak.sqlite_schema WHERE name = ? COLLATE NOCASE"), {table->name()});
        if (!entry)
            continue;
        const bool ordinary = entry->at(0).toString() == QLatin1String("table")
            && !entry->at(1).toString().trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
        if (!ordinary)
            invalid();
    }
}

QStringList attachedColumns(DatabaseConnection &c, const QString &table)
{
    QStringList names;
    for (const SqlRow &row : c.select(QStringLiteral("PRAGMA bak.table_info(%1)").arg(quoteIdentifier(table))))
        names.append(row.value(QStringLiteral("name")).toString());
    return names;
}

std::optional<QString> backupSetting(DatabaseConnection &c, const QString &key)
{
    const QStringList columns = attachedColumns(c, AppSettingsTable::name());
    if (!columns.contains(QLatin1String("key")) || !columns.contains(QLatin1String("value")))
        return std::nullopt;
    const QVariant value = c.selectValue(QStringLiteral("SELECT \"value\" FROM bak.app_settings WHERE \"key\" = ?"), {key});
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

void copyTable(DatabaseConnection &c, const TableInfo &table)
{
    const QStringList backupColumns = attachedColumns(c, table.name());
    QStringList common;
    for (const QString &column : table.columnNames()) {
        if (backupColumns.contains(column))
            common.append(quoteIdentifier(column));
    }
    const QString name = quoteIdentifier(table.name());
    c.execute(QStringLiteral("DELETE FROM main.") + name);
    if (common.isEmpty())
        return;
    const QString list = common.join(QLatin1String(", "));
    c.execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM bak.%1").arg(name, list));
}

// The next local change follows the restored history: a counter left at a longer local log's end
// would open a gap in this device's change files that readers wait on for ever.
void continueNumbering(DatabaseConnection &c)
{
    const QVariant highest = c.selectValue(QStringLiteral("SELECT MAX(seq) FROM main.change_log"));
    c.execute(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = 'change_log'"));
    if (!highest.isNull())
        c.execute(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES ('change_log', ?)"), {highest});
}

// The restored history is the backup device's own up to its highest number: with a cursor there,
// this device neither reads it back from that device's files nor makes its next writes look
// concurrent with it.
void rememberBackupDevice(DatabaseConnection &c, const std::optional<QString> &device)
{
    if (!device || !BackupDatabase::isDeviceId(*device))
        return;
    const qint64 highest = c.selectValue(QStringLiteral("SELECT MAX(seq) FROM main.change_log")).toLongLong();
    if (highest <= 0)
        return;
    c.execute(QStringLiteral("INSERT INTO main.sync_cursors (device, last_seq) VALUES (?, ?) "
                             "ON CONFLICT(device) DO UPDATE SET last_seq = MAX(last_seq, excluded.last_seq)"),
              {*device, highest});
}

} // namespace

bool BackupDatabase::isDeviceId(const QString &text)
{
    if (text.isEmpty() || text.size() > 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar ch) {
        return (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('-');
    });
}

void BackupDatabase::check(DatabaseConnection &c, const QString &path, bool thorough)
{
    refusingDamage([&] { withAttached(c, path, [&] { checkAttached(c, thorough); }); });
}

QString BackupDatabase::replace(DatabaseConnection &c, const QString &path, const QString &deviceIdKey,
                                const TableCopied &tableCopied)
{
    const QString deviceId = newId();
    withAttached(c, path, [&] {
        // Checked again at the moment of copying: the file is only trusted as it is now.
        checkAttached(c, false);
        c.transaction([&](DatabaseConnection &) {
            const std::optional<QString> backupDevice = backupSetting(c, deviceIdKey);
            for (const TableInfo *table : AppDatabase::allTables()) {
                copyTable(c, *table);
                if (tableCopied)
                    tableCopied(table->name());
            }
            c.execute(settingSql, {deviceIdKey, deviceId});
            c.execute(settingSql, {lastPushedKey, QStringLiteral("0")});
            continueNumbering(c);
            rememberBackupDevice(c, backupDevice);
            // In the same transaction as the tables: an end between the two would leave search
            // finding none of the restored records.
            SearchIndexer::rebuildAllIn(c);
        });
    });
    return deviceId;
}

} // namespace quorvale
