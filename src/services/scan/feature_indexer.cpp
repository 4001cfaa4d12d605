#include "services/scan/feature_indexer.h"

#include "core/run_on_worker.h"
#include "services/images/image_analysis.h"
#include "services/images/image_store.h"
#include "services/scan/collection_matcher.h"
#include "services/vision/vision_service.h"

#include <QFileInfo>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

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

// Describes the run's share of the missing hashes one at a time: `describe` gives whether it
// saved a value, none when the picture is not stored (which uses up nothing), and fails for a
// picture that cannot be described.
using Describe = std::function<QCoro::Task<std::optional<bool>>(QString)>;

QCoro::Task<int> indexMissing(std::shared_ptr<CollectionMatcher> matcher, bool featurePrint, Describe describe)
{
    auto listing = matcher->hashesMissingFeatures(featurePrint);
    const QStringList missing = co_await std::move(listing);
    const QStringList ordered = failedLast(missing);
    int attempted = 0;
    int saved = 0;
    for (const QString &hash : ordered) {
        if (attempted >= FeatureIndexer::perRun)
            break;
        std::optional<bool> outcome;
        try {
            auto describing = describe(hash);
            outcome = co_await std::move(describing);
            if (!outcome)
                continue;
        } catch (const std::exception &) {
            outcome = false;
        }
        ++attempted;
        noteOutcome(hash, *outcome);
        saved += *outcome ? 1 : 0;
    }
    co_return saved;
}

QCoro::Task<std::optional<bool>> saveDhash(std::shared_ptr<CollectionMatcher> matcher, std::shared_ptr<ImageStore> images,
                                           QString hash)
{
    auto reading = images->read(hash);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        co_return std::nullopt;
    auto work = [data = *bytes] { return differenceHashOfBytes(data); };
    auto hashing = runOnWorker(std::move(work));
    const qint64 dhash = co_await std::move(hashing);
    auto saving = matcher->saveDhash(hash, dhash);
    co_await std::move(saving);
    co_return true;
}

QCoro::Task<std::optional<bool>> savePrint(std::shared_ptr<CollectionMatcher> matcher, std::shared_ptr<VisionService> vision,
                                           std::shared_ptr<ImageStore> images, QString hash)
{
    const QString file = images->blobPath(hash);
    if (!QFileInfo::exists(file))
        co_return std::nullopt;
    auto printing = vision->featurePrint(file);
    const std::optional<FeaturePrintPair> print = co_await std::move(printing);
    if (!print)
        co_return false;
    auto saving = matcher->saveFeaturePrint(hash, print->first, print->second);
    co_await std::move(saving);
    co_return true;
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
        const Describe dhash = [matcher, images](QString hash) { return saveDhash(matcher, images, std::move(hash)); };
        auto hashes = indexMissing(matcher, false, dhash);
        count += co_await std::move(hashes);
        auto asking = vision->capabilities();
        const VisionCapabilities caps = co_await std::move(asking);
        if (caps.featurePrint) {
            const Describe print = [matcher, vision, images](QString hash) {
                return savePrint(matcher, vision, images, std::move(hash));
            };
            auto prints = indexMissing(matcher, true, print);
            count += co_await std::move(prints);
        }
    } catch (...) {
        *running = false;
        throw;
    }
    *running = false;
    co_return count;
}

} // namespace quorvale
