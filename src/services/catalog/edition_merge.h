#pragma once

#include "data/repositories/edition_detail.h"
#include "domain/artist_credit.h"
#include "domain/metadata_release.h"

#include <QList>
#include <QStringList>

namespace quorvale {

// A stored edition merged with a release fetched for it: what to write and what it changed.
struct EditionMerge {
    MetadataRelease release;   // source manual, no catalogue id, no image addresses
    QStringList labels;        // the changed fields' names in the current language, in field order
    bool updateTracks = false; // the merged tracks replace the stored ones

    // Fill mode takes a fetched value only where the stored one is missing; replace mode takes
    // every fetched edition value, also a missing one. `credits` are the release's stored
    // credits with their join phrases, so that a kept artist line is written back as it stands.
    static EditionMerge of(const EditionDetail &stored, const QList<ArtistCredit> &credits, const MetadataRelease &fetched,
                           bool replace);
};

} // namespace quorvale
