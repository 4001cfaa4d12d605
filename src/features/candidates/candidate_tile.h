#pragma once

#include "data/repositories/ownership_lookups.h"
#include "domain/enumerations.h"
#include "services/scan/scan_evidence.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace quorvale {

// How a catalogue's candidate is shown wherever one is offered: the scan's results and the album
// page's enrichment and relink.

// How sure a hit is, as one colour for its bar and text: green from 0.85, amber from 0.5, grey below.
QColor scoreColor(double score);
// The score as a whole percentage, halves rounded away from zero; out-of-range scores are clamped.
int confidencePercent(double score);
// The credit line a catalogue's terms ask for in the current language; none for hand-made entries.
QString sourceAttribution(MetadataSource source);
// What a candidate tile draws, all texts already in the current language:
// "id", "key", "sourceName", "source" (its label), "title", "artist", "facts", "media", "format",
// "thumbnail", "score", "percent", "scoreColor", "confidence", "reasons", "discogsId" (digits or ""),
// "listenQuery" (what the listen sheet looks for), and "owned" (see ownershipBadgeData) when an ownership is given.
QVariantMap candidateTileData(const IdentifiedCandidate &candidate, const std::optional<Ownership> &ownership = {});
// What an ownership badge draws: "exact", "text", "color".
QVariantMap ownershipBadgeData(const Ownership &ownership);

} // namespace quorvale
