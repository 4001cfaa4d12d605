/*
 * Looks up both labels and compares the resulting strings, because medium and format are separate
 * enumerations with no values in common to compare.
 */
#include "app/components/media_badge.h"

#include "domain/enumeration_labels.h"

namespace quorvale {

QString mediaBadgeText(MediaType media, std::optional<ReleaseFormat> format, const AppLocalizations &l10n)
{
    const QString mediaLabel = labelIn(media, l10n);
    if (!format)
        return mediaLabel;
    const QString formatLabel = labelIn(*format, l10n);
    return formatLabel == mediaLabel ? mediaLabel : mediaLabel + QStringLiteral(" · ") + formatLabel;
}

} // namespace quorvale
