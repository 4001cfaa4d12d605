/*
 * Builds the artist key; the "name:" prefix marks keys made from the artist line.
 */
#include "domain/sorting/sortable_copy.h"

#include "core/normalize.h"

namespace quorvale {

QString SortableCopy::artistKey() const
{
    if (artistId)
        return *artistId;
    return QStringLiteral("name:") + normalizeName(artistDisplay);
}

} // namespace quorvale
