#pragma once

#include "domain/enumerations.h"

#include <QString>

#include <optional>

namespace quorvale {

class AppLocalizations;

// The text of `MediaBadge`: the medium's label, followed by " · " and the format's label when a format
// is given whose label differs from the medium's (a plain "CD" format adds nothing to "CD").
[[nodiscard]] QString mediaBadgeText(MediaType media, std::optional<ReleaseFormat> format,
                                     const AppLocalizations &l10n);

} // namespace quorvale
