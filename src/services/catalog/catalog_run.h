#pragma once

#include "services/catalog/bulk_refresh_result.h"

#include <QCoroTask>
#include <QStringList>

#include <functional>

namespace quorvale {

// Asked before every item; true stops the run there.
using CancelTest = std::function<bool()>;
using ProgressCallback = std::function<void(const BulkRefreshProgress &)>;

// What one item of a run came to.
enum class ItemOutcome { gained, missed, unchanged };

// The loop shared by the runs over many editions (bulk refresh, market prices): items one after
// another, progress before and after each, and a catalogue failure that means "not now" (offline,
// rate limit, refused access) ending the run with its reason and message. A failure without such
// a flag, or an answer that could not be read, is the item's own: `failed` handles it and the run
// goes on. Other errors leave the run.
class CatalogRun {
public:
    using Step = std::function<QCoro::Task<ItemOutcome>(int index)>;

    // `labels` names each item for the progress reports; their number is the run's total.
    static QCoro::Task<BulkRefreshResult> each(QStringList labels, CancelTest cancelled, ProgressCallback progress,
                                               Step step, Step failed);
    // "Artist – Title", as the progress names an edition.
    static QString itemLabel(const QString &artist, const QString &title);
};

} // namespace quorvale
