#pragma once

#include "data/db/changed_keys.h"
#include "data/db/row_follower.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

struct sqlite3;

namespace quorvale {

// Gathers ChangedKeys for one connection from SQLite's pre-update hook, which sees every row a
// statement of this connection inserts, updates or deletes, with its values before and after.
// Only tables and columns asked for with watch() are read; a table whose write changes more than
// a few thousand values is given up as unknown, since a reader would refresh everything anyway.
// The same hook hands followers (state kept beside the connection) the rows of their tables.
class KeyCapture {
public:
    static constexpr qsizetype kValueLimit = 4096;

    explicit KeyCapture(sqlite3 *db);
    ~KeyCapture();
    KeyCapture(const KeyCapture &) = delete;
    KeyCapture &operator=(const KeyCapture &) = delete;

    // Starts reading these columns of the table (adding to what was asked before).
    void watch(const QString &table, const QStringList &columns);
    // What was gathered since the last take(), with every table of `raised` that it did not see
    // in full marked unknown; starts afresh.
    ChangedKeys take(const QSet<QString> &raised);
    void clear();
    // Writes made elsewhere changed these tables.
    void markUnknown(const QSet<QString> &tables);

    // From now on hands the follower the rows of its tables; it must outlive this capture.
    void follow(RowFollower *follower);
    void committed();
    void rolledBack();

private:
    struct Watched {
        QByteArray table;
        QString name;
        std::vector<std::pair<int, QString>> columns; // index in the table, name
    };

    struct FollowedTable {
        QByteArray table;
        QString name;
        std::vector<int> columns; // indexes in the table
    };
    struct Follower {
        RowFollower *follower;
        std::vector<FollowedTable> tables;
    };

    static void hook(void *self, sqlite3 *db, int op, const char *schema, const char *table, long long oldKey,
                     long long newKey);
    void changed(int op, const char *table);
    void handOver(int op, const char *table);
    int columnIndex(const QString &table, const QString &column) const;

    sqlite3 *_db;
    std::vector<Watched> _watched;
    ChangedKeys _keys;
    std::vector<Follower> _followers;
};

} // namespace quorvale
