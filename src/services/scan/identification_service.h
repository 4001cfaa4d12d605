#pragma once

#include "services/metadata/metadata_provider.h"
#include "services/scan/result_stream.h"
#include "services/scan/scan_evidence.h"

#include <QCoroTask>

namespace quorvale {

using IdentificationStream = ResultStream<IdentificationResult>;

// Which published release a scan shows: asks the configured catalogues by barcode, else by the
// printed catalogue numbers, then by the cover text, and ranks every hit by the query that found it
// and by how far the cover bears it out. Holds nothing between runs; a run keeps what it needs, so
// the service may go while a run goes on.
class IdentificationService {
public:
    static constexpr int maxCandidates = 30;

    explicit IdentificationService(MetadataProviders providers) : _providers(std::move(providers)) {}
    virtual ~IdentificationService() = default;

    const MetadataProviders &providers() const { return _providers; }

    // Starts the run at once: a partial result whenever a provider call brings hits, then the
    // complete one, then the end; a failure other than a catalogue's ends the stream with it.
    IdentificationStream identifyProgressively(ScanEvidence evidence) const;
    // The complete result of a run.
    virtual QCoro::Task<IdentificationResult> identify(ScanEvidence evidence) const;

private:
    MetadataProviders _providers;
};

} // namespace quorvale
