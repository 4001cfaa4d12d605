#pragma once

#include "features/market/market_display.h"

#include <QVariantMap>

namespace quorvale {

// A market card's content as MarketPriceCard reads it: {state, title, detail, headline,
// creditReleaseId, refresh}.
QVariantMap marketCardMap(const MarketCardContent &card);

} // namespace quorvale
