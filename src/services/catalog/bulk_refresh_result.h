#pragma once

#include "domain/enumerations.h"

#include <QString>

#include <optional>

namespace quorvale {

// Why a bulk refresh or market-price run ended.
enum class BulkRefreshStop { finished, cancelled, paused, offline, rateLimited, unauthorized };

template <>
struct EnumInfo<BulkRefreshStop> {
    static constexpr std::string_view typeName = "BulkRefreshStop";
    static constexpr std::array<std::string_view, 6> names = {"finished", "cancelled", "paused",
                                                              "offline",  "rateLimited", "unauthorized"};
    static constexpr std::optional<BulkRefreshStop> fallback = std::nullopt;
};

// The stop's text in the current language.
QString stopLabel(BulkRefreshStop stop);
// Whether a run that stopped so may go on later by itself.
bool resumesAfter(BulkRefreshStop stop);

// How far a run got. `label` names the item being worked on, only in the report sent just before
// it is worked on.
struct BulkRefreshProgress {
    int total = 0;
    int done = 0;
    int enriched = 0; // gained something (market runs: now priced)
    int notFound = 0; // failed without stopping the run (market runs: still unpriced)
    std::optional<QString> label{};

    bool operator==(const BulkRefreshProgress &) const = default;
};

struct BulkRefreshResult {
    BulkRefreshStop stop = BulkRefreshStop::finished;
    BulkRefreshProgress progress{};
    std::optional<QString> message{}; // what stopped the run, when something did

    bool operator==(const BulkRefreshResult &) const = default;
};

} // namespace quorvale
