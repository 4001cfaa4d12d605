#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <memory>

namespace quorvale {

class CollectionMatcher;
class ImageStore;
class VisionService;

// Keeps the image features that the visual comparison needs — a difference hash and a feature
// print of every live front cover — in the device's own table, a bounded share per run.
class FeatureIndexer {
public:
    // Each run handles at most this many images of each kind; the rest waits for the next run.
    static constexpr int perRun = 500;
    // The missing hashes are read this many at a time, so a large collection never holds them all.
    static constexpr int defaultPageSize = 1000;

    FeatureIndexer(std::shared_ptr<CollectionMatcher> matcher, std::shared_ptr<VisionService> vision,
                   std::shared_ptr<ImageStore> images, int pageSize = defaultPageSize);

    // One pass; gives the number of values saved, 0 at once while a pass runs. An image that cannot
    // be read or described is skipped (and tried after the others in later runs of the process);
    // images that are not in the store yet (covers a sync has still to download) are passed over
    // without using up the run's share.
    QCoro::Task<int> run();
    bool isRunning() const { return *_running; }

    // Hashes that failed in this process; they come last in later runs.
    static QSet<QString> &failedInThisProcess();

private:
    std::shared_ptr<CollectionMatcher> _matcher;
    std::shared_ptr<VisionService> _vision;
    std::shared_ptr<ImageStore> _images;
    int _pageSize;
    std::shared_ptr<bool> _running = std::make_shared<bool>(false);
};

} // namespace quorvale
