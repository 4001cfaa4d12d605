#pragma once

#include "app/providers/async_value.h"
#include "app/providers/providers.h"
#include "services/scan/scan_evidence.h"

#include <QList>
#include <QString>

namespace quorvale {

struct EditionDetail;

// Linking an unlinked edition to a catalogue release: the edition (or a typed query) becomes
// synthetic cover text that the scan identification ranks; nothing here searches by itself.

// The local setting that says the user declined the proposals for the edition on this device.
QString enrichDismissedKey(const QString &editionId);

// The artist line (taller, so it leads) and the title line; the entered catalogue number first among
// the numbers and part of the text; the live barcode and the edition's medium; no label.
ScanEvidence editionEvidence(const EditionDetail &detail);
// The evidence of a typed query: one line of text, nothing else.
ScanEvidence queryEvidence(const QString &query);

// A result without candidates in which catalogues failed is a failure: the first error, as offline.
void throwWhenOnlyErrors(const IdentificationResult &result);
// The best four candidates that score at least 0.45 and are the same album by title (and by artist
// when the edition has one).
QList<IdentifiedCandidate> editionMatches(const IdentificationResult &result, const EditionDetail &detail);

using CandidateList = QList<IdentifiedCandidate>;

// Proposals for one edition (at most 4); empty for a missing edition. Computed once per key while
// watched.
extern const ProviderFamily<QString, AsyncValue<CandidateList>> editionMatchProvider;
// Whether the user declined the proposals for the edition on this device.
extern const ProviderFamily<QString, AsyncValue<bool>> enrichDismissedProvider;
// The first 15 candidates of a typed query, without threshold; nothing is asked for a blank query.
extern const ProviderFamily<QString, AsyncValue<CandidateList>> releaseSearchProvider;

} // namespace quorvale
