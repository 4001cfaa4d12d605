#pragma once

#include "services/import_export/import_report.h"
#include "services/metadata/json_fields.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace quorvale {

class DiscogsProvider;
class SyncWriter;
struct CopyDraft;
struct MetadataRelease;

// Copies the items of a Discogs collection into the catalogue, one owned copy per item, each in
// one transaction. An item's instance id is kept in its copy's "extra" column, so an item whose
// copy still exists is not imported again.
class DiscogsImport {
public:
    using Progress = std::function<void(int imported)>;

    explicit DiscogsImport(SyncWriter &writer);

    // Failures of single items become report lines; a failing listing ends the run with its error.
    QCoro::Task<ImportReport> run(std::shared_ptr<DiscogsProvider> discogs, QString userName, Progress progress);

    // The instance ids kept by live copies.
    QCoro::Task<QSet<qint64>> knownInstances();
    // The release an item describes, in the shape of a Discogs release.
    static Json releaseObject(const Json &item);
    static CopyDraft draftOf(const Json &item);

private:
    // Adds the item as one transaction.
    QCoro::Task<void> add(MetadataRelease release, CopyDraft draft, std::optional<qint64> instance);

    SyncWriter &_writer;
};

} // namespace quorvale
