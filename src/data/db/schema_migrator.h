#pragma once

#include <QString>

namespace quorvale {

class DatabaseConnection;

// Creates a new database file's schema or brings an older one up to the current version. Runs on
// the database thread when the connection first opens the file, before any other statement.
class SchemaMigrator {
public:
    static constexpr int kSchemaVersion = 7;

    // Refuses a file written by a newer schema (DatabaseError, file untouched), then sets the
    // connection's pragmas and creates or upgrades the schema, and brings its storage layout up to
    // the declared one, in one transaction.
    static void migrate(DatabaseConnection &connection);

    static const QString &searchIndexStatement();

private:
    static void createAll(DatabaseConnection &connection);
    static void upgrade(DatabaseConnection &connection, int from);
    static void addColumnIfMissing(DatabaseConnection &connection, const QString &table, const QString &column);
    static void createSearchIndex(DatabaseConnection &connection);
};

} // namespace quorvale
