#pragma once

#include "data/db/tables.h"
#include "data/repositories/live_stream.h"
#include "domain/metadata_release.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quorvale {

class AppDatabase;
class SyncWriter;

// The optional facts of a new wish.
struct WishDetails {
    std::optional<QString> barcode{};
    std::optional<QString> catalogNumber{};
    std::optional<QString> coverHash{};
    std::optional<QString> currency{}; // kept only together with maxPrice
    std::optional<qint64> discogsReleaseId{};
    std::optional<QString> format{};
    std::optional<double> maxPrice{};
    std::optional<QString> mbReleaseId{};
    qint64 priority = 0;
};

using WishlistStream = LiveStream<QList<WishlistRow>>;

// The records the user is looking for. Every write is a SyncWriter run; removing a wish marks it
// deleted.
class WishlistRepository {
public:
    WishlistRepository(std::shared_ptr<AppDatabase> db, SyncWriter &writer);

    // Returns the new wish's id.
    QCoro::Task<QString> add(QString artist, QString title, std::optional<QString> mediaType, std::optional<QString> notes,
                             WishDetails details = {});
    // A wish for an identified release: its artist line, title, medium, format, codes and ids.
    QCoro::Task<QString> addFromMetadata(MetadataRelease release, std::optional<QString> coverHash);
    // Writes every column of the row; only changed values are recorded.
    QCoro::Task<bool> update(WishlistRow row);
    QCoro::Task<bool> remove(QString wishId);
    // Live wishes, highest priority first, newest first within a priority.
    std::shared_ptr<WishlistStream> watchAll();
    // Live wishes that match a release by barcode (already normalised), Discogs or MusicBrainz
    // release id, or similar title and artist line.
    QCoro::Task<QList<WishlistRow>> findMatches(QString artistLine, std::optional<QString> barcodeNorm,
                                                std::optional<qint64> discogsReleaseId, std::optional<QString> mbReleaseId,
                                                QString title);

    // Whether a wish passes one of the match tests.
    static bool matches(const WishlistRow &wish, const QString &artistLine, const std::optional<QString> &barcodeNorm,
                        const std::optional<qint64> &discogsReleaseId, const std::optional<QString> &mbReleaseId,
                        const QString &title);

private:
    std::shared_ptr<AppDatabase> _db;
    SyncWriter &_writer;
};

} // namespace quorvale
