/*
 * Derives a running time or an altered copy from a release, leaving the original untouched.
 */
#include "domain/metadata_release.h"

namespace quorvale {

std::optional<int> MetadataRelease::totalDurationSec() const
{
    // Stays unset until a length is found: 200, none and 180 give 380.
    std::optional<int> total;
    for (const TrackInfo &track : tracks) {
        if (track.durationSec)
            total = total.value_or(0) + *track.durationSec;
    }
    return total;
}

MetadataRelease MetadataRelease::copyWith(std::optional<ReleaseFormat> newFormat,
                                          std::optional<MediaType> newMediaType) const
{
    // Format and medium are replaced independently; changing one does not adjust the other or
    // discCount.
    MetadataRelease copy = *this;
    copy.format = newFormat.value_or(format);
    copy.mediaType = newMediaType.value_or(mediaType);
    return copy;
}

} // namespace quorvale
