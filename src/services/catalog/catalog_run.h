#pragma once

#include "services/catalog/bulk_refresh_result.h"

#include <QCoroTask>
#include <QList>
#include <QString>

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
    // One edition of a run and how the progress names it.
    struct Item {
        QString editionId;
        QString label;
    };
    using Step = std::function<QCoro::Task<ItemOutcome>(QString editionId)>;

    static QCoro::Task<BulkRefreshResult> each(QList<Item> items, CancelTest cancelled, ProgressCallback progress, Step step,
                                               Step failed);

    // The items of editions that carry an id, a title and an artist line, named "Artist – Title".
    template<typename Edition>
    static QList<Item> itemsOf(const QList<Edition> &editions)
    {
        QList<Item> items;
        items.reserve(editions.size());
        for (const Edition &edition : editions)
            items.append({edition.editionId, edition.artistDisplay + QStringLiteral(" – ") + edition.title});
        return items;
    }
};

} // namespace quorvale
