#pragma once

#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace quorvale::test {

// The first column of each row the query gives on the database file, read through a connection
// of its own, as another program would; empty when the file or the query cannot be read.
inline QStringList firstColumnOf(const QString &databasePath, const QString &query)
{
    QStringList values;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                values.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return values;
}

} // namespace quorvale::test
