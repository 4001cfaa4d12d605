#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace quorvale {

class AppDatabase;
class ImageStore;

// Works out the dominant colour of every front cover that has none yet, covers of shelved copies
// first, so the shelf drawings can paint each spine in its cover's colour. Colours are this
// device's own: they go straight into the local table image_features, never into the change log.
//
// The service must outlive the tasks it returns.
class CoverColorService {
public:
    static constexpr int sliceSize = 24;

    CoverColorService(std::shared_ptr<AppDatabase> db, std::shared_ptr<ImageStore> images);

    // Up to `limit` hashes (all when negative) of live front covers without a colour, those of a
    // copy standing in a compartment first.
    QCoro::Task<QList<QString>> missing(int limit);
    // Sets the colour of the hash, adding its row when there is none; other columns stay.
    QCoro::Task<void> save(QString hash, quint32 color);
    // Colours every cover that lacks one, a slice of 24 covers at a time decoded on a worker;
    // `cancelled` is asked between slices, and a slice under way is finished and saved. Covers
    // without a readable, decodable picture are skipped for the rest of the run. Gives the number
    // of colours saved; database failures end the run.
    QCoro::Task<int> backfill(std::function<bool()> cancelled);

private:
    std::shared_ptr<AppDatabase> _db;
    std::shared_ptr<ImageStore> _images;
};

} // namespace quorvale
