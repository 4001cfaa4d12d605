#include "services/images/cover_color_service.h"

#include "core/regular_file.h"
#include "core/run_on_worker.h"
#include "data/db/app_database.h"
#include "services/images/image_analysis.h"
#include "services/images/image_codec.h"
#include "services/images/image_store.h"

#include <QSet>

#include <optional>
#include <utility>

namespace quorvale {

namespace {

const QString missingSql = QStringLiteral(
    "SELECT i.hash, MAX(CASE WHEN c.compartment_id IS NOT NULL THEN 1 ELSE 0 END) AS shelved "
    "FROM images i "
    "LEFT JOIN editions e ON e.deleted = 0 AND (e.id = i.owner_id OR e.release_id = i.owner_id) "
    "LEFT JOIN copies c ON c.deleted = 0 AND c.edition_id = e.id "
    "WHERE i.deleted = 0 AND i.kind = 'front' "
    "AND NOT EXISTS (SELECT 1 FROM image_features f WHERE f.hash = i.hash AND f.color IS NOT NULL) "
    "GROUP BY i.hash "
    "ORDER BY shelved DESC "
    "LIMIT ?");

using Colored = std::pair<QString, std::optional<quint32>>;

// A file that cannot be read (gone, unreadable, not a regular file), or whose bytes do not
// decode, has no colour.
std::optional<quint32> colorOfFile(const QString &path)
{
    try {
        const QByteArray bytes = readRegularFile(path, ImageStore::maxFileBytes);
        return dominantColor(decodeImage(bytes, DecodeOrientation::upright));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

CoverColorService::CoverColorService(std::shared_ptr<AppDatabase> db, std::shared_ptr<ImageStore> images)
    : _db(std::move(db)), _images(std::move(images))
{
}

QCoro::Task<QList<QString>> CoverColorService::missing(int limit)
{
    auto query = _db->run([limit](DatabaseConnection &c) { return c.selectColumn(missingSql, {limit}); });
    co_return co_await std::move(query);
}

QCoro::Task<void> CoverColorService::save(QString hash, quint32 color)
{
    auto write = _db->execute(QStringLiteral("INSERT INTO image_features (hash, color) VALUES (?, ?) "
                                             "ON CONFLICT(hash) DO UPDATE SET color = excluded.color"),
                              {hash, qint64(color)}, {QStringLiteral("image_features")});
    co_await std::move(write);
}

QCoro::Task<int> CoverColorService::backfill(std::function<bool()> cancelled)
{
    int count = 0;
    QSet<QString> skipped;
    while (!cancelled()) {
        // Every cover still without a colour in one query: the query reads all front covers
        // whatever its limit, so asking in batches would hold the database once per batch.
        auto query = missing(-1);
        QList<QString> hashes = co_await std::move(query);
        hashes.removeIf([&](const QString &hash) { return skipped.contains(hash); });
        if (hashes.isEmpty())
            break;
        for (qsizetype start = 0; start < hashes.size(); start += sliceSize) {
            if (cancelled())
                co_return count;
            // The files are looked for on the worker too: a large collection without pictures
            // would otherwise look for thousands of files between two frames.
            auto work = [images = _images, slice = hashes.mid(start, sliceSize)] {
                QList<Colored> colored;
                for (const QString &hash : slice) {
                    const std::optional<QString> file = images->displayFile(hash);
                    colored.append({hash, file ? colorOfFile(*file) : std::nullopt});
                }
                return colored;
            };
            const QList<Colored> colored = co_await runOnWorker(std::move(work));
            for (const auto &[hash, color] : colored) {
                if (!color) {
                    skipped.insert(hash);
                    continue;
                }
                auto write = save(hash, *color);
                co_await std::move(write);
                ++count;
            }
        }
    }
    co_return count;
}

} // namespace quorvale
