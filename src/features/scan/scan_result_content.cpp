/*
 * Derives what the result screen shows from a scan state and a filter text, without changing
 * either. scanResultContent() first takes the facts from recognizedFacts(), then adds the
 * duplicate, the service errors and the filtered positions. Equal inputs in the same language give
 * equal content, so callers can simply compute it anew after a change.
 */
#include "features/scan/scan_result_content.h"

#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"
#include "services/scan/candidate_filter.h"

namespace quorvale {

RecognizedFacts recognizedFacts(const ScanSessionState &state)
{
    RecognizedFacts facts;
    const ScanEvidence *evidence = state.evidence ? &*state.evidence : nullptr;
    facts.barcode = evidence ? evidence->effectiveBarcode() : std::nullopt;
    // The evidence's barcode wins; the session's own one steps in only when the evidence has none.
    if (!facts.barcode && state.barcode && !state.barcode->isEmpty())
        facts.barcode = state.barcode;
    if (evidence) {
        facts.titleLines = evidence->ocr.titleLines.mid(0, 3);
        facts.catalogNumbers = evidence->ocr.catalogNumbers.mid(0, 2);
        facts.label = evidence->ocr.label;
    }
    if (state.textQuery && !state.textQuery->trimmed().isEmpty())
        facts.textQuery = state.textQuery->trimmed();
    // Catalogue numbers and a label do not count here: a scan that found only those still has
    // nothingRecognized set.
    facts.nothingRecognized = !facts.barcode && facts.titleLines.isEmpty() && !facts.textQuery;
    facts.adoptAsIs = evidence && !evidence->isEmpty();
    facts.addBack = state.front && !state.back;
    return facts;
}

ScanResultContent scanResultContent(const ScanSessionState &state, const QString &filter)
{
    const AppLocalizations &l10n = currentL10n();
    ScanResultContent content;
    content.facts = recognizedFacts(state);
    if (const std::optional<LocalMatch> duplicate = state.duplicate())
        content.duplicateEditionId = duplicate->editionId;

    // A static empty list lets the reference below bind without copying the candidates.
    static const QList<IdentifiedCandidate> none;
    const QList<IdentifiedCandidate> &ranked = state.identification ? state.identification->candidates : none;
    if (state.identification && !state.identification->errors.isEmpty()) {
        content.serviceTitle = state.identification->anyProviderAnswered ? l10n.scanSomeServicesUnreachable()
                                                                         : l10n.scanNoOnlineSearch();
        content.serviceErrors = state.identification->errors;
    }
    // Counted before filtering: with 5 hits of which the filter leaves 2, total is 5 and positions
    // has 2 entries.
    content.total = int(ranked.size());
    content.heading = ranked.isEmpty() ? l10n.scanNoResults() : l10n.scanPossibleReleases(content.total);
    content.positions = filterCandidates<IdentifiedCandidate>(
        ranked, filter, [](const IdentifiedCandidate &hit) -> const MetadataCandidate & { return hit.candidate; });
    content.filterShown = ranked.size() >= 2;
    if (!ranked.isEmpty() && content.positions.isEmpty())
        content.noMatch = l10n.scanFilterNoMatch(filter.trimmed());
    // A non-empty ranked list implies that identification is set, so the check must come first.
    content.ambiguous = !ranked.isEmpty() && !state.identification->isUnambiguous();
    return content;
}

} // namespace quorvale
