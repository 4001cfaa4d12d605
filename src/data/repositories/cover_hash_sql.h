#pragma once

#include <QString>

namespace quorvale {

// The front cover of a copy in queries over "copies c JOIN editions e JOIN releases r": the
// edition's own front image, else the release's, lowest sort order first. Two sub-selects rather
// than one ordered by owner, since SQLite 3.40 refuses outer columns in a sub-select's ORDER BY.
inline const QString coverHashSql = QStringLiteral(
    "COALESCE((SELECT i.hash FROM images i WHERE i.deleted = 0 AND i.kind = 'front' AND i.owner_id = e.id "
    "ORDER BY i.sort_order LIMIT 1), "
    "(SELECT i.hash FROM images i WHERE i.deleted = 0 AND i.kind = 'front' AND i.owner_id = r.id "
    "ORDER BY i.sort_order LIMIT 1)) AS cover_hash");

} // namespace quorvale
