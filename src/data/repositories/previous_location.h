#pragma once

#include <QString>

#include <optional>

namespace quorvale {

// Where one copy stood before an operation changed it; what undo writes back.
struct PreviousLocation {
    QString copyId;
    std::optional<QString> compartmentId; // none: no location
    std::optional<int> position;

    bool operator==(const PreviousLocation &) const = default;
};

} // namespace quorvale
