#pragma once

#include "l10n/l10n_lookup.h"

#include <QString>

#include <optional>

namespace quorvale {

// Where a copy stands.
struct LocationInfo {
    QString shelfId{};
    QString shelfName{};
    QString compartmentName{}; // as stored
    quint32 shelfColor = 0;  // ARGB
    std::optional<int> position{}; // from 1

    bool operator==(const LocationInfo &) const = default;

    // "Shelf · Compartment B" with a default compartment name in the catalogue's language.
    QString place(const AppLocalizations &l10n = currentL10n()) const;
    // "Pos. 3"; none without a position.
    std::optional<QString> positionLabel(const AppLocalizations &l10n = currentL10n()) const;
};

} // namespace quorvale
