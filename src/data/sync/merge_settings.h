#pragma once

#include <QtGlobal>

namespace quorvale {

class DatabaseConnection;

// Connection settings for merging a long run of received changes, one transaction per slice.
// Each slice reads and rewrites pages of the same large B-trees (field clocks, rows, indexes): a
// page cache that holds them across slices spares re-reading them from the file, and copying the
// write-ahead log into the database after a few slices instead of after every one writes each page
// once for several slices. Neither changes what a commit guarantees: every slice still commits to
// the log as before, and a crash leaves the committed slices with their cursors.
class MergeSettings {
public:
    // What the connection had before, for restore().
    struct Previous {
        qint64 cacheSize = 0;
        qint64 autoCheckpoint = 0;
    };

    static constexpr qint64 kCacheKib = 65536;
    static constexpr qint64 kCheckpointPages = 16384;

    static Previous widen(DatabaseConnection &connection);
    // Gives back the pages beyond the connection's usual cache and copies the log into the file
    // without waiting for readers.
    static void restore(DatabaseConnection &connection, const Previous &previous);
};

} // namespace quorvale
