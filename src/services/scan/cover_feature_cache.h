#pragma once

#include "data/db/kept_rows.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace quorvale {

class DatabaseConnection;

// One row of the owned editions' front-cover features, as the matcher compares it.
struct CoverFeature {
    QString editionId;
    bool hasDhash = false;
    qint64 dhash = 0;
    bool hasPrint = false;
    QByteArray print; // little-endian float32 values
    bool hasRevision = false;
    qint64 revision = 0;
};

using CoverFeatures = std::vector<CoverFeature>;

// The rows of CollectionMatcher::coverFeaturesSql kept beside the connection (database thread):
// with tens of thousands of owned covers, reading their prints is most of a scan, and the prints
// change only when a cover is indexed, added or dropped.
class CoverFeatureCache final : public KeptRows<CoverFeatures> {
public:
    // The connection's rows, read now unless nothing they come from has changed since last time.
    static std::shared_ptr<const CoverFeatures> of(DatabaseConnection &c);

    QHash<QString, QStringList> followedColumns() const override;
};

} // namespace quorvale
