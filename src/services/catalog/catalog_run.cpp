#include "services/catalog/catalog_run.h"

#include "core/format_exception.h"
#include "services/metadata/metadata_exception.h"

namespace quorvale {
namespace {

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

QString CatalogRun::itemLabel(const QString &artist, const QString &title)
{
    return artist + QStringLiteral(" – ") + title;
}

QCoro::Task<BulkRefreshResult> CatalogRun::each(QStringList labels, CancelTest cancelled, ProgressCallback progress,
                                                Step step, Step failed)
{
    BulkRefreshProgress counts;
    counts.total = int(labels.size());
    for (int index = 0; index < labels.size(); ++index) {
        if (cancelled())
            co_return BulkRefreshResult{BulkRefreshStop::cancelled, counts, std::nullopt};
        counts.label = labels.at(index);
        progress(counts);
        counts.label.reset();
        ItemOutcome outcome = ItemOutcome::unchanged;
        bool itemFailed = false;
        try {
            auto working = step(index);
            outcome = co_await std::move(working);
        } catch (const MetadataException &error) {
            if (const std::optional<BulkRefreshStop> stop = stopFor(error))
                co_return BulkRefreshResult{*stop, counts, error.message()};
            itemFailed = true;
        } catch (const FormatException &) {
            // An answer the client could not read is the item's failure like any other.
            itemFailed = true;
        }
        if (itemFailed) {
            auto handling = failed(index);
            outcome = co_await std::move(handling);
        }
        counts.enriched += outcome == ItemOutcome::gained ? 1 : 0;
        counts.notFound += outcome == ItemOutcome::missed ? 1 : 0;
        ++counts.done;
        progress(counts);
    }
    co_return BulkRefreshResult{BulkRefreshStop::finished, counts, std::nullopt};
}

} // namespace quorvale
