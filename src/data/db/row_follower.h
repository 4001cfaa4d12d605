#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace quorvale {

// State kept beside the connection that follows the rows it depends on instead of reading them
// again: the connection hands it every row its statements insert, update or delete in the tables
// it names, as the change happens, and tells it when a transaction ends.
class RowFollower {
public:
    virtual ~RowFollower() = default;

    // Table → the columns whose values rowChanged hands over, in this order.
    virtual QHash<QString, QStringList> followedColumns() const = 0;
    // One row of a followed table changed: its values before and after (nullptr where there was or
    // is no row). Called inside the statement, so it must not use the connection.
    virtual void rowChanged(const QString &table, const QVariantList *before, const QVariantList *after) = 0;
    // The outermost transaction committed; rows handed over since are now for good.
    virtual void committed() = 0;
    // A transaction, a savepoint or a failing statement was undone: rows handed over since the
    // last commit may be back as they were.
    virtual void rolledBack() = 0;
    // Rows changed that were never handed over (writes made elsewhere): nothing followed is known.
    virtual void lostTrack() = 0;
};

} // namespace quorvale
