/*
 * Turns a page into a map keyed by its field names for consumers that work with variants; the
 * placement is not part of that map.
 */
#include "app/routing/route_page.h"

namespace quorvale {

QVariantMap RoutePage::toVariant() const
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("location"), location},
            {QStringLiteral("pattern"), pattern},
            {QStringLiteral("screen"), screen},
            {QStringLiteral("args"), args},
            {QStringLiteral("branch"), branch},
            {QStringLiteral("modal"), modal},
            {QStringLiteral("error"), error}};
}

} // namespace quorvale
