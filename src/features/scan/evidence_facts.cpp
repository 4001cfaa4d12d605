/*
 * Flattens the optional scan facts into a plain value that QML can read.
 */
#include "features/scan/evidence_facts.h"

#include "features/scan/scan_result_content.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

EvidenceFacts EvidenceFacts::of(const RecognizedFacts &facts)
{
    // Filled by position, so this order must match the struct's fields; swapped flags would still
    // compile.
    return {facts.barcode.value_or(QString()),
            facts.titleLines,
            facts.catalogNumbers,
            facts.label ? currentL10n().scanEvidenceLabel(*facts.label) : QString(),
            facts.textQuery.value_or(QString()),
            facts.nothingRecognized,
            facts.adoptAsIs,
            facts.addBack};
}

} // namespace quorvale
