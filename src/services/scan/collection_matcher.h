#pragma once

#include "services/scan/scan_evidence.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace quorvale {

class AppDatabase;
class CollectionRepository;

// One owned edition that matches a scan, with a (score, reason) pair per piece of evidence.
struct LocalMatch {
    QString editionId{};
    QList<std::pair<double, QString>> evidence{};

    bool operator==(const LocalMatch &) const = default;

    double score() const;
    QStringList reasons() const;
};

// Feature prints are kept as consecutive little-endian 32-bit floats, whatever the machine.
QByteArray featurePrintBytes(const QList<float> &vector);
QList<float> featurePrintFromBytes(const QByteArray &bytes);

// Which owned editions a scan shows: by barcode, printed catalogue numbers, the best online
// candidates, title and artist, and the cover picture. The cover features are kept beside the
// database connection between calls (CoverFeatureCache); nothing else is. Also the
// keeper of the device's own image features (table image_features, never recorded as changes).
class CollectionMatcher {
public:
    CollectionMatcher(std::shared_ptr<AppDatabase> db, std::shared_ptr<CollectionRepository> repository);

    // Matches scoring at least 0.3, best first. Database failures pass on.
    QCoro::Task<QList<LocalMatch>> findMatches(ScanEvidence evidence,
                                               std::optional<IdentificationResult> external = std::nullopt) const;

    QCoro::Task<void> saveDhash(QString hash, qint64 dhash) const;
    QCoro::Task<void> saveFeaturePrint(QString hash, QList<float> vector, int revision) const;
    // The features of the front covers of owned editions (an image of a release counts for each of
    // its owned editions): edition id, dhash, print, revision.
    static const QString &coverFeaturesSql();

    // Live front images without a print (featurePrint) or without a difference hash, in hash order:
    // at most `limit` of them (all when negative) that sort after `after`.
    QCoro::Task<QStringList> hashesMissingFeatures(bool featurePrint, QString after = {}, int limit = -1) const;

private:
    std::shared_ptr<AppDatabase> _db;
    std::shared_ptr<CollectionRepository> _repository;
};

} // namespace quorvale
