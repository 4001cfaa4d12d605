/*
 * Works through a list of editions one at a time, keeping a running count that goes into each
 * progress report and into the final result. An exception from a step either ends the run or hands
 * the edition to the failure step.
 */
#include "services/catalog/catalog_run.h"

#include "core/failure_log.h"
#include "core/format_exception.h"
#include "core/log_categories.h"
#include "services/metadata/metadata_exception.h"

namespace quorvale {
namespace {

// No value means the failure concerns the item alone.
std::optional<BulkRefreshStop> stopFor(const MetadataException &error)
{
    if (error.offline())
        return BulkRefreshStop::offline;
    if (error.rateLimited())
        return BulkRefreshStop::rateLimited;
    if (error.unauthorized())
        return BulkRefreshStop::unauthorized;
    return std::nullopt;
}

} // namespace

QCoro::Task<BulkRefreshResult> CatalogRun::each(QList<Item> items, CancelTest cancelled, ProgressCallback progress, Step step,
                                                Step failed)
{
    BulkRefreshProgress counts;
    counts.total = int(items.size());
    for (const Item &item : std::as_const(items)) {
        // Tested only between items, so an item once begun is not cut short by cancelling.
        if (cancelled())
            co_return BulkRefreshResult{BulkRefreshStop::cancelled, counts, std::nullopt};
        counts.label = item.label;
        progress(counts);
        counts.label.reset();
        ItemOutcome outcome = ItemOutcome::unchanged;
        bool itemFailed = false;
        try {
            auto working = step(item.editionId);
            outcome = co_await std::move(working);
        } catch (const MetadataException &error) {
            logCaught(lcCatalogue, QStringLiteral("Refreshing edition %1").arg(item.editionId), error);
            // Returns before the counters move: if the fourth of ten items finds no connection,
            // done stays 3.
            if (const std::optional<BulkRefreshStop> stop = stopFor(error))
                co_return BulkRefreshResult{*stop, counts, error.message()};
            itemFailed = true;
        } catch (const FormatException &error) {
            // An answer the client could not read is the item's failure like any other.
            logCaught(lcCatalogue, QStringLiteral("Refreshing edition %1").arg(item.editionId), error);
            itemFailed = true;
        }
        // Handled after the catch blocks because co_await is not allowed inside a handler.
        if (itemFailed) {
            auto handling = failed(item.editionId);
            outcome = co_await std::move(handling);
        }
        // An unchanged item raises done alone.
        counts.enriched += outcome == ItemOutcome::gained ? 1 : 0;
        counts.notFound += outcome == ItemOutcome::missed ? 1 : 0;
        ++counts.done;
        progress(counts);
    }
    co_return BulkRefreshResult{BulkRefreshStop::finished, counts, std::nullopt};
}

} // namespace quorvale
