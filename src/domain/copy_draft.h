#pragma once

#include "domain/enumerations.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvale {

// The editable facts of one copy: the input of adding or updating a copy.
struct CopyDraft {
    std::optional<Condition> mediaCondition{};
    std::optional<Condition> sleeveCondition{};
    std::optional<QDateTime> purchaseDate{};
    std::optional<double> purchasePrice{};
    std::optional<QString> currency{};
    std::optional<QString> seller{};
    std::optional<int> rating{}; // 1 to 5
    std::optional<QString> notes{};
    std::optional<QString> compartmentId{};
    std::optional<int> position{};
    std::optional<QDateTime> dateAdded{}; // becomes the copy's creation time

    bool operator==(const CopyDraft &) const = default;
};

} // namespace quorvale
