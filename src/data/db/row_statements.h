#pragma once

#include <QString>
#include <QStringList>

namespace quorvale {

// The statement texts that read or write columns of one table by name. Names are quoted with
// quoteIdentifier; every value is a ? parameter, in the order of the names. Callers append their
// own WHERE or conflict clause.
class RowStatements {
public:
    // SELECT "a", "b" FROM "t"
    static QString select(const QString &table, const QStringList &columns);
    // INSERT INTO "t" ("a", "b") VALUES (?, ?), or INSERT INTO "t" DEFAULT VALUES without columns.
    static QString insert(const QString &table, const QStringList &columns);
    // UPDATE "t" SET "a" = ?, "b" = ?
    static QString update(const QString &table, const QStringList &columns);
};

} // namespace quorvale
