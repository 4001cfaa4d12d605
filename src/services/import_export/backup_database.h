#pragma once

#include <QString>

#include <functional>

namespace quorvale {

class DatabaseConnection;

// The database side of a restore, on the database thread: a backup's database file is attached as
// "bak", checked, and its rows replace the local tables in one transaction.
class BackupDatabase {
public:
    // Called inside the transaction after each table is replaced (for measuring).
    using TableCopied = std::function<void(const QString &table)>;

    // Refuses a file that could make reading it do more than read: it must pass SQLite's quick check
    // (`thorough`), hold no views or triggers, and each of the 21 names it has must be an ordinary
    // table. Throws BackupException(backupInvalid) otherwise. The file is attached with the schema
    // untrusted and detached again.
    static void check(DatabaseConnection &c, const QString &path, bool thorough = true);

    // Replaces every local table with the file's rows over the columns both have, in one
    // transaction, bypassing the change recording. Inside it: "device.id" (under `deviceIdKey`)
    // becomes a new full id and "sync.lastPushedSeq" "0"; the change log's numbering continues
    // after the restored log; the backup's own device gets a cursor at its highest restored change
    // number. Nothing is announced; returns the new device id.
    static QString replace(DatabaseConnection &c, const QString &path, const QString &deviceIdKey,
                           const TableCopied &tableCopied = {});

    // Letters, digits and "-", as device ids that reach file and folder names must be.
    static bool isDeviceId(const QString &text);
};

} // namespace quorvale
