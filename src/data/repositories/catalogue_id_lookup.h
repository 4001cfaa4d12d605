#pragma once

#include "data/db/row_follower.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

namespace quorvale {

class DatabaseConnection;

// Finds releases by their master or release-group id and artists by their catalogue ids. These
// columns have no index, so a lookup would read the whole table; instead the live rows' values are
// read once and kept beside the connection, followed row by row. Anything it cannot follow (a
// rollback, writes made elsewhere) makes it read the tables again at the next lookup.
class CatalogueIdLookup final : public RowFollower {
public:
    // The connection's lookup (database thread).
    static CatalogueIdLookup &of(DatabaseConnection &c);

    // The id of the first live row, in table order, whose column holds the value: what
    // "SELECT id FROM <table> WHERE deleted = 0 AND <column> = ? LIMIT 1" returns. Only the
    // columns followed here can be asked for.
    std::optional<QString> find(DatabaseConnection &c, const QString &table, const QString &column, const QVariant &value);

    QHash<QString, QStringList> followedColumns() const override;
    void rowChanged(const QString &table, const QVariantList *before, const QVariantList *after) override;
    void committed() override {}
    void rolledBack() override { _loaded = false; }
    void lostTrack() override { _loaded = false; }

private:
    void load(DatabaseConnection &c);
    void note(const QString &table, const QVariantList &row, bool add);

    bool _loaded = false;
    qint64 _dataVersion = -1; // of the file when last seen
    // "table.column" → value key → ids of the live rows holding it.
    QHash<QString, QHash<QString, QSet<QString>>> _ids;
};

} // namespace quorvale
