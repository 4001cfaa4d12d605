#pragma once

#include "domain/enumerations.h"

#include <QString>

#include <optional>

namespace quorvale {

// One copy as a compartment list (or the list of copies without a location) shows it.
struct ShelvedCopy {
    QString copyId;
    QString editionId;
    QString title;
    QString artistDisplay;
    MediaType mediaType = MediaType::vinyl;
    ReleaseFormat format = ReleaseFormat::lp;
    std::optional<int> position;
    std::optional<QString> coverHash;
    std::optional<int> year; // the release's original year, else the edition's

    bool operator==(const ShelvedCopy &) const = default;
};

} // namespace quorvale
