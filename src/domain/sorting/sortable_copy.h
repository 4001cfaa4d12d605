#pragma once

#include "domain/enumerations.h"
#include "domain/shelf_geometry.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

// One live copy with everything the sorting engine and the shelving planner read. Built by the
// sorting repository from one snapshot of the database; a plain value, never tied to rows.
struct SortableCopy {
    QString copyId;
    QString editionId;
    QString releaseId;
    MediaType mediaType = MediaType::vinyl;
    QString title;                      // release title
    QString artistDisplay;              // the release's artist line
    std::optional<QString> artistId;    // first credited artist, by position
    std::optional<QString> sortName;    // that artist's sort name
    std::optional<QString> mainGenreId; // main genre the user gave that artist
    std::optional<int> year;            // first-release year, else the edition's year
    QStringList genres;
    QStringList styles;
    std::optional<bool> compilation; // none: the user never said
    std::optional<QString> compartmentId;
    std::optional<int> position; // 1-based
    ReleaseFormat format = ReleaseFormat::lp;
    int discCount = 1;
    // Only the custom compartment orders read these; the engine does not.
    std::optional<QString> label;
    std::optional<QString> catalogNumber;
    std::optional<QString> country;
    qint64 createdAt = 0; // milliseconds since the epoch
    std::optional<qint64> purchaseDate;
    std::optional<int> rating;

    // Copies of one artist share this key; without an artist link, copies group by their
    // normalised artist line.
    QString artistKey() const;
    ItemSize size() const { return ItemSize::of(mediaType, format, discCount); }
    bool fits(std::optional<CompartmentMedia> media) const { return fitsCompartment(mediaType, format, media); }

    bool operator==(const SortableCopy &) const = default;
};

} // namespace quorvale
