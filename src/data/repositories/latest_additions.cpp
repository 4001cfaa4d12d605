#include "data/repositories/latest_additions.h"

#include "data/db/database_connection.h"
#include "data/repositories/collection_list_sql.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace quorvale {

bool LatestAdditions::serves(const CollectionQuery &query, int most)
{
    const std::optional<int> limit = CollectionListSql::limitOf(query);
    const CollectionSort sort = query.view == CollectionView::recent ? CollectionSort::added : query.sort;
    return !query.ids && limit && *limit <= most && sort == CollectionSort::added && CollectionListSql::sortsDescending(query)
        && query.view != CollectionView::unlocated && query.view != CollectionView::duplicates;
}

QStringList LatestAdditions::editions(DatabaseConnection &c, const CollectionQuery &query)
{
    const int count = CollectionListSql::limitOf(query).value_or(0);
    if (count <= 0)
        return {};
    struct Met {
        QByteArray id;
        qint64 added;
    };
    std::vector<Met> met; // in walk order, so each at its latest addition, the latest first
    QSet<QByteArray> seen;
    const BoundSql walk = CollectionListSql::buildLatestCopies(query);
    // Read in growing portions: an edition with many copies takes several rows. Once `count`
    // editions are met, every edition added as late as the last of them is met when the walk has
    // passed that time.
    qint64 offset = 0;
    qint64 portion = 2 * qint64(count) + 16;
    for (;;) {
        QVariantList args = walk.args;
        args << portion << offset;
        qint64 rows = 0;
        qint64 last = 0;
        c.scan(walk.sql, args, [&](const SqlCursor &row) {
            ++rows;
            last = row.integer(1);
            const QByteArrayView id = row.utf8(0);
            QByteArray key(id.data(), id.size());
            if (!seen.contains(key)) {
                seen.insert(key);
                met.push_back({std::move(key), last});
            }
        });
        offset += rows;
        if (rows < portion || (qsizetype(met.size()) >= count && last < met[std::size_t(count) - 1].added))
            break;
        portion *= 2;
    }
    // Ties at the same time go by edition id, as the list statement orders them (bytes, as SQLite's
    // BINARY compares).
    std::stable_sort(met.begin(), met.end(), [](const Met &a, const Met &b) {
        return a.added != b.added ? a.added > b.added : a.id < b.id;
    });
    QStringList ids;
    for (std::size_t i = 0; i < met.size() && qsizetype(i) < count; ++i)
        ids.append(QString::fromUtf8(met[i].id));
    return ids;
}

} // namespace quorvale
