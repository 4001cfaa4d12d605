#pragma once

#include <QString>

#include <optional>

namespace quorvale {

// One track of a release as a catalogue gives it.
struct TrackInfo {
    QString position{}; // as printed: "A1", "1-01", "3"; "" when unknown
    QString title{};
    std::optional<int> durationSec{};
    std::optional<QString> artist{}; // when the track names its own artists

    bool operator==(const TrackInfo &) const = default;
};

} // namespace quorvale
