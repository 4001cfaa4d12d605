#pragma once

#include "data/db/row_follower.h"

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
// change only when a cover is indexed, added or dropped. Any change the connection makes to a
// column the query reads, a write by another program, or a rollback makes the next call read them
// all again.
class CoverFeatureCache final : public RowFollower {
public:
    // The connection's rows, read now unless nothing they come from has changed since last time.
    static std::shared_ptr<const CoverFeatures> of(DatabaseConnection &c);

    QHash<QString, QStringList> followedColumns() const override;
    void rowChanged(const QString &table, const QVariantList *before, const QVariantList *after) override;
    void committed() override {}
    void rolledBack() override { _rows.reset(); }
    void lostTrack() override { _rows.reset(); }

private:
    std::shared_ptr<const CoverFeatures> rows(DatabaseConnection &c);

    qint64 _dataVersion = -1; // of the file when last seen
    std::shared_ptr<const CoverFeatures> _rows; // none: to be read
};

} // namespace quorvale
