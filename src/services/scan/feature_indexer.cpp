/*
 * Finds covers whose difference hash or feature print is missing, computes the values and stores
 * them through the matcher. run() makes two passes with indexMissing, first for hashes and then,
 * if the vision service can make them, for prints; each pass hands its hashes to saveDhash or
 * savePrint through a Describe callback. Attempts turns each outcome into counts and updates a
 * failure set shared by the whole process, which decides what is put off to the end of a pass.
 */
#include "services/scan/feature_indexer.h"

#include "core/run_on_worker.h"
#include "services/images/image_analysis.h"
#include "services/images/image_store.h"
#include "services/scan/collection_matcher.h"
#include "services/vision/vision_service.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

namespace quorvale {

namespace {

// One set serves both kinds of feature, so a hash that fails in the difference-hash pass is also
// put off in the print pass of the same run.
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

// One run's attempts, counted against its share.
struct Attempts {
    Describe describe;
    int attempted = 0;
    int saved = 0;

    bool full() const { return attempted >= FeatureIndexer::perRun; }

    QCoro::Task<void> attempt(QString hash)
    {
        std::optional<bool> outcome;
        try {
            auto describing = describe(hash);
            outcome = co_await std::move(describing);
            // Leaving before the count keeps the share and the failure set untouched for a picture
            // that is not stored.
            if (!outcome)
                co_return;
        } catch (const std::exception &) {
            // One bad picture counts as a failed attempt instead of ending the pass; errors from
            // listing the hashes are not caught here and do end the run.
            outcome = false;
        }
        ++attempted;
        noteOutcome(hash, *outcome);
        saved += *outcome ? 1 : 0;
    }
};

// Reads the missing hashes a page at a time. Covers that failed before go last, so they never hold
// back ones that can be indexed now: those met on the pages are kept aside and tried once the
// pages end.
QCoro::Task<int> indexMissing(std::shared_ptr<CollectionMatcher> matcher, bool featurePrint, int pageSize,
                              Describe describe)
{
    Attempts attempts{std::move(describe)};
    QStringList retried;
    QString after;
    bool more = true;
    while (more && !attempts.full()) {
        auto listing = matcher->hashesMissingFeatures(featurePrint, after, pageSize);
        const QStringList page = co_await std::move(listing);
        // A short page is the last one. When the total is an exact multiple of the page size, one
        // more, empty page is read before the loop ends.
        more = page.size() >= pageSize;
        if (!page.isEmpty())
            after = page.last();
        for (const QString &hash : page) {
            if (attempts.full())
                break;
            if (FeatureIndexer::failedInThisProcess().contains(hash)) {
                retried.append(hash);
                continue;
            }
            auto attempting = attempts.attempt(hash);
            co_await std::move(attempting);
        }
    }
    // Retries get only what the fresh hashes left of the share: after 480 attempts of 500, at most
    // 20 are tried again.
    for (const QString &hash : retried) {
        if (attempts.full())
            break;
        auto attempting = attempts.attempt(hash);
        co_await std::move(attempting);
    }
    co_return attempts.saved;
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
    // Checked before asking the vision service, so that a file still to be downloaded is passed
    // over and not noted as failed.
    if (!QFileInfo::exists(file))
        co_return std::nullopt;
    auto printing = vision->featurePrint(file);
    const std::optional<FeaturePrintPair> print = co_await std::move(printing);
    // The file exists but gave no print, so this is a failure that uses up the share.
    if (!print)
        co_return false;
    auto saving = matcher->saveFeaturePrint(hash, print->first, print->second);
    co_await std::move(saving);
    co_return true;
}

} // namespace

// The page size is at least 1, because with 0 an empty page would still count as full in
// indexMissing and the paging would not end.
FeatureIndexer::FeatureIndexer(std::shared_ptr<CollectionMatcher> matcher, std::shared_ptr<VisionService> vision,
                               std::shared_ptr<ImageStore> images, int pageSize)
    : _matcher(std::move(matcher)), _vision(std::move(vision)), _images(std::move(images)), _pageSize(std::max(1, pageSize))
{
}

QSet<QString> &FeatureIndexer::failedInThisProcess()
{
    static QSet<QString> failed;
    return failed;
}

QCoro::Task<int> FeatureIndexer::run()
{
    // The flag and the services are copied into the coroutine's own variables, so the indexer may
    // be destroyed while a run is suspended; no member may be used after the first co_await.
    const std::shared_ptr<bool> running = _running;
    if (*running)
        co_return 0;
    *running = true;
    const std::shared_ptr<CollectionMatcher> matcher = _matcher;
    const std::shared_ptr<VisionService> vision = _vision;
    const std::shared_ptr<ImageStore> images = _images;
    const int pageSize = _pageSize;
    int count = 0;
    try {
        const Describe dhash = [matcher, images](QString hash) { return saveDhash(matcher, images, std::move(hash)); };
        auto hashes = indexMissing(matcher, false, pageSize, dhash);
        count += co_await std::move(hashes);
        // Asked only after the hash pass, so hashes are already saved if the vision service fails
        // here.
        auto asking = vision->capabilities();
        const VisionCapabilities caps = co_await std::move(asking);
        if (caps.featurePrint) {
            const Describe print = [matcher, vision, images](QString hash) {
                return savePrint(matcher, vision, images, std::move(hash));
            };
            // Each pass counts its own attempts, so one run can save up to 500 hashes and 500
            // prints.
            auto prints = indexMissing(matcher, true, pageSize, print);
            count += co_await std::move(prints);
        }
    } catch (...) {
        *running = false;
        // The flag has to be cleared on this path too, or every later run would return 0 at once.
        throw;
    }
    *running = false;
    co_return count;
}

} // namespace quorvale
