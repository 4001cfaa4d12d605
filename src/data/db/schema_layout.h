#pragma once

#include <QStringList>

namespace quorvale {

class DatabaseConnection;
class TableInfo;

// Storage shapes that change how rows are kept but not what a row holds: a table kept in its key's
// own B-tree and the indexes. They are read from the file itself, not from its schema version, so a
// file of the current version written before a shape was declared gets it the next time it opens.
class SchemaLayout {
public:
    // Declared key-ordered tables the file still keeps with a rowid.
    static QStringList tablesToRebuild(DatabaseConnection &connection);
    // Declared indexes the file does not have.
    static QStringList missingIndexes(DatabaseConnection &connection);
    static bool isCurrent(DatabaseConnection &connection);

    // Rebuilds and creates what the two lists name; once current, it does nothing. Expects every
    // declared column to be there and runs inside the caller's transaction.
    static void bringUp(DatabaseConnection &connection);

private:
    static void rebuild(DatabaseConnection &connection, const TableInfo &table);
};

} // namespace quorvale
