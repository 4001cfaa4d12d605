#pragma once

#include "domain/enumerations.h"
#include "l10n/l10n_lookup.h"

#include <QString>

#include <optional>

namespace quorvale {

// Physical size of one item on a shelf, in millimetres.
struct ItemSize {
    double thickness = 0; // spine width
    double height = 0;
    double depth = 0;

    bool operator==(const ItemSize &) const = default;

    static ItemSize of(MediaType media, ReleaseFormat format, int discCount);
};

// The reference items places and capacities are counted in.
inline constexpr ItemSize kLpSize{4.0, 315, 315};
inline constexpr ItemSize kEpSize{3.0, 180, 180};
inline constexpr ItemSize kCdSize{10.4, 125, 142};

// Places an item takes in a compartment (a double LP among LPs takes 2.0); without a medium the
// reference is chosen by the item's height.
double placesOf(const ItemSize &size, std::optional<CompartmentMedia> media);

// Whether an edition belongs in a compartment meant for `media` (none or mixed takes anything).
bool fitsCompartment(MediaType mediaType, ReleaseFormat format, std::optional<CompartmentMedia> media);

struct CapacityEstimate {
    int count = 0;
    QString explanation;
    std::optional<QString> warning; // too low or too shallow for the medium

    bool operator==(const CapacityEstimate &) const = default;
};

// How many items a compartment of the given inner measurements (millimetres) holds; none without a
// positive width. CDs and EPs stack in layers when the height allows.
std::optional<CapacityEstimate> estimateCapacity(std::optional<int> widthMm, std::optional<int> heightMm,
                                                 std::optional<int> depthMm, CompartmentMedia media,
                                                 const AppLocalizations &l10n = currentL10n());

// Centimetres for display: up to two decimals, trailing zeros dropped, the language's decimal sign.
QString formatCm(double millimetres, const AppLocalizations &l10n = currentL10n());

// Centimetres as typed ("31,5 cm", "80") to whole millimetres; none unless above 0 and at most 1000 cm.
std::optional<int> parseCm(const QString &text);

} // namespace quorvale
