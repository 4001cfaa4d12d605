#include "services/sync/change_ranges.h"

#include "data/db/database_connection.h"
#include "data/sync/sql_value.h"

#include <algorithm>
#include <limits>

namespace quorvale {

void ChangeRanges::add(qint64 first, qint64 last)
{
    if (last < first)
        return;
    QList<std::pair<qint64, qint64>> merged;
    merged.reserve(_ranges.size() + 1);
    bool placed = false;
    for (const auto &range : std::as_const(_ranges)) {
        // Overlapping or adjacent ranges join the new one.
        if (range.second + 1 < first) {
            merged.append(range);
        } else if (last + 1 < range.first) {
            if (!placed) {
                merged.append({first, last});
                placed = true;
            }
            merged.append(range);
        } else {
            first = std::min(first, range.first);
            last = std::max(last, range.second);
        }
    }
    if (!placed)
        merged.append({first, last});
    _ranges = std::move(merged);
}

QList<std::pair<qint64, qint64>>::const_iterator ChangeRanges::rangeFrom(qint64 seq) const
{
    return std::lower_bound(_ranges.cbegin(), _ranges.cend(), seq,
                            [](const std::pair<qint64, qint64> &range, qint64 value) { return range.second < value; });
}

namespace {

// A stored text as the change file embeds it: the stored bytes when they read as UTF-8 as they
// are, else the text the row record would hold (a number stored in a text column, bytes that
// are not UTF-8), so that the file's bytes are those of the row's entry either way.
std::string utf8Text(const SqlCursor &row, int column)
{
    if (row.isText(column)) {
        const QByteArrayView stored = row.utf8(column);
        if (stored.isValidUtf8() && !stored.startsWith("\xEF\xBB\xBF"))
            return std::string(stored.data(), size_t(stored.size()));
    }
    return toJsonString(row.text(column));
}

} // namespace

QList<SyncStorage::ChangeLogText> ChangeRanges::nextBatch(DatabaseConnection &connection, qint64 after, qint64 limit) const
{
    for (;;) {
        const QVariant next = connection.selectValue(QStringLiteral("SELECT MIN(seq) FROM change_log WHERE seq > ?"), {after});
        if (next.isNull())
            return {};
        const qint64 seq = next.toLongLong();
        const auto range = rangeFrom(seq);
        if (range != _ranges.cend() && range->first <= seq) {
            after = range->second;
            continue;
        }
        const qint64 end = range == _ranges.cend() ? std::numeric_limits<qint64>::max() : range->first;
        // Read in place rather than through row records: a push reads the whole log this way.
        QList<SyncStorage::ChangeLogText> rows;
        rows.reserve(qsizetype(std::min<qint64>(limit, 4096)));
        connection.scan(QStringLiteral("SELECT seq, entity, row_id, fields, hlc, seen FROM change_log "
                                       "WHERE seq >= ? AND seq < ? ORDER BY seq LIMIT ?"),
                        {seq, end, limit}, [&rows](const SqlCursor &row) {
                            rows.append({row.integer(0), utf8Text(row, 1), utf8Text(row, 2), utf8Text(row, 3),
                                         utf8Text(row, 4), utf8Text(row, 5)});
                        });
        return rows;
    }
}

} // namespace quorvale
