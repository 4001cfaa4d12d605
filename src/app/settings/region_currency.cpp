#include "app/settings/region_currency.h"

#include <QHash>

namespace quorvale {

const QStringList &supportedSettingLanguages()
{
    static const QStringList languages{"en", "de", "fr", "es", "ja"};
    return languages;
}

const QStringList &supportedCurrencies()
{
    static const QStringList currencies{"EUR", "USD", "GBP", "CHF", "JPY", "CAD", "AUD", "NZD", "SEK",
                                        "NOK", "DKK", "PLN", "CZK", "HUF", "MXN", "BRL", "KRW"};
    return currencies;
}

QString currencyForRegion(const std::optional<QString> &region)
{
    static const QHash<QString, QString> byRegion{
        {"US", "USD"}, {"GB", "GBP"}, {"CH", "CHF"}, {"LI", "CHF"}, {"JP", "JPY"}, {"CA", "CAD"},
        {"AU", "AUD"}, {"NZ", "NZD"}, {"SE", "SEK"}, {"NO", "NOK"}, {"DK", "DKK"}, {"PL", "PLN"},
        {"CZ", "CZK"}, {"HU", "HUF"}, {"MX", "MXN"}, {"BR", "BRL"}, {"KR", "KRW"},
    };
    if (!region)
        return QStringLiteral("EUR");
    return byRegion.value(region->toUpper(), QStringLiteral("EUR"));
}

std::optional<QString> regionOfLocale(const QLocale &locale)
{
    static const QHash<QString, QString> retired{{"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"},
                                                 {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}};
    const QStringList parts = locale.name().split(QLatin1Char('_'));
    if (parts.size() < 2 || parts.last().isEmpty() || locale.territory() == QLocale::AnyTerritory)
        return std::nullopt;
    const QString code = parts.last().toUpper();
    return retired.value(code, code);
}

std::optional<QString> deviceRegion()
{
    static const std::optional<QString> region = regionOfLocale(QLocale::system());
    return region;
}

QString storeCountry(const std::optional<QString> &region)
{
    return region.value_or(QStringLiteral("US"));
}

} // namespace quorvale
