/*
 * Raises two SQLite settings on a connection for a long merge and later puts back the values that
 * widen read, which the caller keeps for restore.
 */
#include "data/sync/merge_settings.h"

#include "data/db/database_connection.h"

namespace quorvale {

MergeSettings::Previous MergeSettings::widen(DatabaseConnection &connection)
{
    Previous previous;
    // SQLite reports pages as a positive number and KiB as a negative one. So -2000 is widened,
    // while 20000 pages exceed 65536 * 1024 / 4096 = 16384 and stay.
    previous.cacheSize = connection.selectValue(QStringLiteral("PRAGMA cache_size")).toLongLong();
    previous.autoCheckpoint = connection.selectValue(QStringLiteral("PRAGMA wal_autocheckpoint")).toLongLong();
    // A setting only ever grows here: a larger one chosen elsewhere stays.
    if (previous.cacheSize > -kCacheKib && previous.cacheSize < kCacheKib * 1024 / 4096)
        connection.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKib));
    // Zero or less means automatic checkpoints are off, and they stay off.
    if (previous.autoCheckpoint > 0 && previous.autoCheckpoint < kCheckpointPages)
        connection.select(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(kCheckpointPages));
    return previous;
}

void MergeSettings::restore(DatabaseConnection &connection, const Previous &previous)
{
    connection.execute(QStringLiteral("PRAGMA cache_size = %1").arg(previous.cacheSize));
    connection.select(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(previous.autoCheckpoint));
    connection.select(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

} // namespace quorvale
