#include "services/scan/feature_indexer.h"

#include "core/run_on_worker.h"
#include "services/images/image_analysis.h"
#include "services/images/image_store.h"
#include "services/scan/collection_matcher.h"
#include "services/vision/vision_service.h"

#include <QFileInfo>
#include <QStringList>

#include <exception>

namespace quorvale {

namespace {

// Covers that failed before go last, so they never hold back ones that can be indexed now.
QStringList failedLast(const QStringList &hashes)
{
    const QSet<QString> &failed = FeatureIndexer::failedInThisProcess();
    QStringList fresh;
    QStringList retried;
    for (const QString &hash : hashes)
        (failed.contains(hash) ? retried : fresh).append(hash);
    return fresh + retried;
}

void noteOutcome(const QString &hash, bool saved)
{
    if (saved)
        FeatureIndexer::failedInThisProcess().remove(hash);
    else
        FeatureIndexer::failedInThisProcess().insert(hash);
}

QCoro::Task<int> indexDhashes(std::shared_ptr<CollectionMatcher> matcher, std::shared_ptr<ImageStore> images)
{
    auto listing = matcher->hashesMissingFeatures(false);
    const QStringList missing = co_await std::move(listing);
    const QStringList hashes = failedLast(missing);
    int attempted = 0;
    int saved = 0;
    for (const QString &hash : hashes) {
        if (attempted >= FeatureIndexer::perRun)
            break;
        auto reading = images->read(hash);
        const std::optional<QByteArray> bytes = co_await std::move(reading);
        if (!bytes)
            continue;
        ++attempted;
        bool ok = false;
        try {
            auto work = [data = *bytes] { return differenceHashOfBytes(data); };
            auto hashing = runOnWorker(std::move(work));
            const qint64 dhash = co_await std::move(hashing);
            auto saving = matcher->saveDhash(hash, dhash);
            co_await std::move(saving);
            ok = true;
        } catch (const std::exception &) {
        }
        noteOutcome(hash, ok);
        saved += ok ? 1 : 0;
    }
    co_return saved;
}

QCoro::Task<int> indexPrints(std::shared_ptr<CollectionMatcher> matcher, std::shared_ptr<VisionService> vision,
                             std::shared_ptr<ImageStore> images)
{
    auto asking = vision->capabilities();
    const VisionCapabilities caps = co_await std::move(asking);
    if (!caps.featurePrint)
        co_return 0;
    auto listing = matcher->hashesMissingFeatures(true);
    const QStringList missing = co_await std::move(listing);
    const QStringList hashes = failedLast(missing);
    int attempted = 0;
    int saved = 0;
    for (const QString &hash : hashes) {
        if (attempted >= FeatureIndexer::perRun)
            break;
        const QString file = images->blobPath(hash);
        if (!QFileInfo::exists(file))
            continue;
        ++attempted;
        bool ok = false;
        try {
            auto printing = vision->featurePrint(file);
            const std::optional<FeaturePrintPair> print = co_await std::move(printing);
            if (print) {
                auto saving = matcher->saveFeaturePrint(hash, print->first, print->second);
                co_await std::move(saving);
                ok = true;
            }
        } catch (const std::exception &) {
        }
        noteOutcome(hash, ok);
        saved += ok ? 1 : 0;
    }
    co_return saved;
}

} // namespace

FeatureIndexer::FeatureIndexer(std::shared_ptr<CollectionMatcher> matcher, std::shared_ptr<VisionService> vision,
                               std::shared_ptr<ImageStore> images)
    : _matcher(std::move(matcher)), _vision(std::move(vision)), _images(std::move(images))
{
}

QSet<QString> &FeatureIndexer::failedInThisProcess()
{
    static QSet<QString> failed;
    return failed;
}

QCoro::Task<int> FeatureIndexer::run()
{
    const std::shared_ptr<bool> running = _running;
    if (*running)
        co_return 0;
    *running = true;
    const std::shared_ptr<CollectionMatcher> matcher = _matcher;
    const std::shared_ptr<VisionService> vision = _vision;
    const std::shared_ptr<ImageStore> images = _images;
    int count = 0;
    try {
        auto hashes = indexDhashes(matcher, images);
        count += co_await std::move(hashes);
        auto prints = indexPrints(matcher, vision, images);
        count += co_await std::move(prints);
    } catch (...) {
        *running = false;
        throw;
    }
    *running = false;
    co_return count;
}

} // namespace quorvale
