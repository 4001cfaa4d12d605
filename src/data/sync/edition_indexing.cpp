#include "data/sync/edition_indexing.h"

namespace quorvale {

// Until the search index lands, only an edition's own row is known to touch it, and nothing is
// rebuilt.
EditionIndexing EditionIndexing::searchIndex()
{
    return EditionIndexing{
        [](DatabaseConnection &, const QString &table, const QString &rowId) {
            return table == QLatin1String("editions") ? QSet<QString>{rowId} : QSet<QString>{};
        },
        [](DatabaseConnection &, const QStringList &) {},
    };
}

} // namespace quorvale
