/*
 * Derives the region from the locale variables of the environment, and from a region the currency
 * or the store country. A missing region is passed on as none, and each final function picks its
 * own default: EUR for the currency, US for the store.
 */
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
    // Lists only regions with another currency than the euro. Each currency here is also in
    // supportedCurrencies(), so a derived one is a valid setting.
    static const QHash<QString, QString> byRegion{
        {"US", "USD"}, {"GB", "GBP"}, {"CH", "CHF"}, {"LI", "CHF"}, {"JP", "JPY"}, {"CA", "CAD"},
        {"AU", "AUD"}, {"NZ", "NZD"}, {"SE", "SEK"}, {"NO", "NOK"}, {"DK", "DKK"}, {"PL", "PLN"},
        {"CZ", "CZK"}, {"HU", "HUF"}, {"MX", "MXN"}, {"BR", "BRL"}, {"KR", "KRW"},
    };
    if (!region)
        return QStringLiteral("EUR");
    return byRegion.value(region->toUpper(), QStringLiteral("EUR"));
}

std::optional<QString> regionOfLocaleName(const QString &name)
{
    // Codes of former countries and their successors, so "de_DD" gives "DE".
    static const QHash<QString, QString> retired{{"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"},
                                                 {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}};
    // language[_territory][.codeset][@modifier]
    QString locale = name.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    const qsizetype underscore = locale.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return std::nullopt;
    const QString code = locale.mid(underscore + 1).toUpper();
    // Rejects area numbers: "es_419" names no single country and gives none.
    const bool letters = code.size() == 2 && code.at(0).isLetter() && code.at(1).isLetter();
    if (!letters)
        return std::nullopt;
    return retired.value(code, code);
}

std::optional<QString> regionOfEnvironment(const QProcessEnvironment &environment)
{
    for (const char *variable : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const QString value = environment.value(QString::fromLatin1(variable));
        // The first variable with a value decides, even if it names no country: LC_ALL "C" with
        // LANG "de_DE" gives none.
        if (!value.isEmpty())
            return regionOfLocaleName(value);
    }
    return std::nullopt;
}

std::optional<QString> deviceRegion()
{
    // Later changes to the environment have no effect.
    static const std::optional<QString> region = regionOfEnvironment(QProcessEnvironment::systemEnvironment());
    return region;
}

QString storeCountry(const std::optional<QString> &region)
{
    return region.value_or(QStringLiteral("US"));
}

} // namespace quorvale
