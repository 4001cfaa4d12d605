#pragma once

#include "data/db/kept_rows.h"
#include "data/repositories/ownership_lookups.h"

#include <QList>

#include <memory>

namespace quorvale {

// The owned title index kept beside the connection (database thread): every scan with a title line
// compares the whole index, which with tens of thousands of owned editions costs as much to read
// as to compare, while titles and ownership change far less often than scans are made.
class OwnedTitleIndexCache final : public KeptRows<QList<TitleIndexEntry>> {
public:
    // The connection's index, read now unless nothing it comes from has changed since last time.
    static std::shared_ptr<const QList<TitleIndexEntry>> of(DatabaseConnection &c);

    QHash<QString, QStringList> followedColumns() const override;
};

} // namespace quorvale
