/*
 * Builds the display texts for a copy's place; only the compartment name goes through the language
 * lookup, the shelf name appears as stored.
 */
#include "domain/location_info.h"

#include "domain/compartment_names.h"
#include "l10n/app_localizations.h"

namespace quorvale {

QString LocationInfo::place(const AppLocalizations &l10n) const
{
    return shelfName + QStringLiteral(" · ") + compartmentDisplayName(compartmentName, l10n);
}

std::optional<QString> LocationInfo::positionLabel(const AppLocalizations &l10n) const
{
    if (!position)
        return std::nullopt;
    return l10n.appLocationPosition(*position);
}

} // namespace quorvale
