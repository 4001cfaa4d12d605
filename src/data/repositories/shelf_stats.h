#pragma once

#include "data/db/tables.h"
#include "domain/enumerations.h"
#include "domain/shelf_geometry.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

// The measurements and media of one compartment as the shelf dialogs edit them.
struct CompartmentSpec {
    std::optional<int> widthMm;
    std::optional<int> heightMm;
    std::optional<int> depthMm;
    CompartmentMedia media = CompartmentMedia::lp;
    std::optional<int> capacity; // places, counted in items of the media

    // Exactly the five columns width, height, depth, media and capacity, each present (none
    // stores NULL); every other slot absent.
    CompartmentsCompanion toCompanion() const;

    bool operator==(const CompartmentSpec &) const = default;
};

// One copy drawn standing in a compartment.
struct Spine {
    QString copyId;
    MediaType mediaType = MediaType::vinyl;
    ReleaseFormat format = ReleaseFormat::lp;
    int discCount = 1;
    std::optional<qint64> color; // ARGB of the cover, when known

    ItemSize size() const { return ItemSize::of(mediaType, format, discCount); }

    bool operator==(const Spine &) const = default;
};

// One live compartment with what stands in it.
struct CompartmentStats {
    CompartmentRow compartment;
    int vinyl = 0;
    int cd = 0;
    QList<Spine> spines; // shelf order

    std::optional<CompartmentMedia> media() const;
    // Occupied places: the spines measured against the compartment's media; the plain count when
    // no spine is known (their releases deleted).
    double places() const;
    int used() const;
    CompartmentMedia suggestedMedia() const;
    // Spines that do not belong in a compartment of this media (none or mixed take anything).
    int misplaced() const;

    bool operator==(const CompartmentStats &) const = default;
};

// One live shelf with its live compartments in compartment order.
struct ShelfWithStats {
    ShelfRow shelf;
    QList<CompartmentStats> compartments;

    int vinyl() const;
    int cd() const;
    int total() const { return vinyl() + cd(); }
    int used() const;
    // None without compartments or when any compartment has no capacity.
    std::optional<int> capacity() const;

    bool operator==(const ShelfWithStats &) const = default;
};

} // namespace quorvale
