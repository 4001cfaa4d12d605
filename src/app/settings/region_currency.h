#pragma once

#include <QProcessEnvironment>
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
// The country of a POSIX locale name ("de_AT.UTF-8@euro" gives "AT"), with retired codes mapped
// to their successors, upper-cased; none when the name carries no country ("C", "POSIX", "de").
std::optional<QString> regionOfLocaleName(const QString &name);
// The region of the system's locale: the country of the first of LC_ALL, LC_MONETARY and LANG that
// is set and not empty, the order in which POSIX lets them decide on money. The interface language
// plays no part, so an English interface in Austria still counts in euros.
std::optional<QString> regionOfEnvironment(const QProcessEnvironment &environment);
// The device region of this process's environment, taken once.
std::optional<QString> deviceRegion();
// The store country for online previews: the device region, else "US".
QString storeCountry(const std::optional<QString> &region);

} // namespace quorvale
