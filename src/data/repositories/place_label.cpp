/*
 * Splits the combined shelf and compartment text of a location query and joins the parts into one
 * readable label.
 */
#include "data/repositories/place_label.h"

#include "domain/compartment_names.h"

namespace quorvale {

std::optional<QString> locationLabel(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const qsizetype separator = text->indexOf(QChar(0x1F));
    if (separator < 0)
        return text;
    // Skips the separator itself.
    return text->left(separator) + QStringLiteral(" · ") + compartmentDisplayName(text->mid(separator + 1));
}

} // namespace quorvale
