/*
 * Derives the figures shown for compartments and shelves from the stored rows, the media counts
 * and the spines. CompartmentStats measures its spines against the compartment's own media, and
 * ShelfWithStats adds up the results. Nothing is cached, so each call computes from the current
 * fields.
 */
#include "data/repositories/shelf_stats.h"

#include <cmath>

namespace quorvale {

CompartmentsCompanion CompartmentSpec::toCompanion() const
{
    // Returns a typed empty optional for a missing value, so that the slot counts as present and
    // stores NULL.
    auto optional64 = [](std::optional<int> value) {
        return value ? std::optional<qint64>(*value) : std::optional<qint64>();
    };
    CompartmentsCompanion row;
    row.widthMm = optional64(widthMm);
    row.heightMm = optional64(heightMm);
    row.depthMm = optional64(depthMm);
    row.media = std::optional<QString>(enumName(media));
    row.capacity = optional64(capacity);
    return row;
}

std::optional<CompartmentMedia> CompartmentStats::media() const
{
    return compartment.media ? enumByName<CompartmentMedia>(*compartment.media) : std::nullopt;
}

double CompartmentStats::places() const
{
    // The fallback applies only when there is no spine at all. With 3 copies counted and 2 spines
    // known, the result comes from those 2 spines.
    if (spines.isEmpty() && vinyl + cd > 0)
        return vinyl + cd;
    const std::optional<CompartmentMedia> kind = media();
    double sum = 0.0;
    for (const Spine &spine : spines)
        sum += placesOf(spine.size(), kind);
    return sum;
}

// Rounds up, so a started place counts as occupied: 2.25 places give 3.
int CompartmentStats::used() const
{
    return int(std::ceil(places()));
}

CompartmentMedia CompartmentStats::suggestedMedia() const
{
    if (const std::optional<CompartmentMedia> stored = media())
        return *stored;
    // A tie goes on to the vinyl check, so 3 records and 3 CDs do not suggest a CD compartment.
    if (vinyl < cd)
        return CompartmentMedia::cd;
    bool anyVinyl = false;
    // Starts true and can only turn false, which is why anyVinyl is needed too: without a vinyl
    // spine the answer is LP.
    bool allEp = true;
    for (const Spine &spine : spines) {
        if (spine.mediaType != MediaType::vinyl)
            continue;
        anyVinyl = true;
        // The reference item placesOf picks by height without a medium: above 200 mm an LP,
        // above 145 mm an EP, else a CD.
        const double height = spine.size().height;
        allEp = allEp && height > 145 && height <= 200;
    }
    return anyVinyl && allEp ? CompartmentMedia::ep : CompartmentMedia::lp;
}

int CompartmentStats::misplaced() const
{
    const std::optional<CompartmentMedia> kind = media();
    if (!kind || *kind == CompartmentMedia::mixed)
        return 0;
    int count = 0;
    for (const Spine &spine : spines) {
        if (!fitsCompartment(spine.mediaType, spine.format, kind))
            ++count;
    }
    return count;
}

int ShelfWithStats::vinyl() const
{
    int sum = 0;
    for (const CompartmentStats &stats : compartments)
        sum += stats.vinyl;
    return sum;
}

int ShelfWithStats::cd() const
{
    int sum = 0;
    for (const CompartmentStats &stats : compartments)
        sum += stats.cd;
    return sum;
}

// Adds the rounded values, so two compartments with 2.25 places each give 6, not 5.
int ShelfWithStats::used() const
{
    int sum = 0;
    for (const CompartmentStats &stats : compartments)
        sum += stats.used();
    return sum;
}

std::optional<int> ShelfWithStats::capacity() const
{
    if (compartments.isEmpty())
        return std::nullopt;
    int sum = 0;
    for (const CompartmentStats &stats : compartments) {
        // Tests for presence, not for zero: a stored 0 adds nothing, while a missing capacity
        // makes the shelf's total unknown. Capacities 40 and 35 give 75; 40 and none give none.
        if (!stats.compartment.capacity)
            return std::nullopt;
        sum += int(*stats.compartment.capacity);
    }
    return sum;
}

} // namespace quorvale
