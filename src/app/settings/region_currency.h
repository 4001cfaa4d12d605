#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

// The interface languages a setting may hold, in their order.
const QStringList &supportedSettingLanguages();
// The display currencies a setting may hold, in their order.
const QStringList &supportedCurrencies();

// The region's currency; the euro for the euro area, unknown regions and no region.
QString currencyForRegion(const std::optional<QString> &region);
// The country code of a locale, with retired codes mapped to their successors, upper-cased; none
// when the locale names no country.
std::optional<QString> regionOfLocale(const QLocale &locale);
// The device region of the system's primary locale, taken once.
std::optional<QString> deviceRegion();
// The store country for online previews: the device region, else "US".
QString storeCountry(const std::optional<QString> &region);

} // namespace quorvale
