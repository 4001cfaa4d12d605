/*
 * Turns a card's content into a map that QML can read, with an invalid variant for a missing
 * release id.
 */
#include "features/market/market_card_map.h"

namespace quorvale {

QVariantMap marketCardMap(const MarketCardContent &card)
{
    // The names are indexed by the enum's value, so they must keep the order of
    // MarketCardContent::State.
    static const char *const states[] = {"loading", "hint", "stale", "notChecked", "unknown", "price"};
    return {{QStringLiteral("state"), QString::fromLatin1(states[int(card.state)])},
            {QStringLiteral("title"), card.title},
            {QStringLiteral("detail"), card.detail},
            {QStringLiteral("headline"), card.headline},
            {QStringLiteral("creditReleaseId"), card.creditReleaseId ? QVariant(*card.creditReleaseId) : QVariant()},
            {QStringLiteral("refresh"), card.refresh}};
}

} // namespace quorvale
