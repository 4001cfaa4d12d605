/*
 * Checks the wording of the language and currency choices in the settings. The functions take
 * their language as an argument, so no current language has to be set first. Language labels
 * follow either a chosen code or the system's preferences, and currency names are built from a
 * code and a sign that depends on the language.
 */
#include "features/settings/settings_choices.h"

#include "app/settings/region_currency.h"

#include "l10n/l10n_lookup.h"

#include <QHash>

#include <gtest/gtest.h>

#include <tuple>

namespace quorvale {
namespace {

struct LabelCase {
    const char *interface;
    // No value stands for following the system; only then does the ordered list of system
    // preferences matter.
    std::optional<QString> code;
    QStringList system;
    QString expected;
};

TEST(SettingsChoices, LanguageLabelsNameEachLanguageInItsOwnWords)
{
    // Regions are ignored when matching, so "fr-CA" gives French and the "de" after it is never
    // reached.
    const LabelCase cases[] = {
        {"en", QStringLiteral("de"), {QStringLiteral("en-US")}, QStringLiteral("Deutsch")},
        {"de", QStringLiteral("ja"), {QStringLiteral("de-DE")}, QStringLiteral("日本語")},
        // The system choice names the system's language in that language, whatever the interface.
        {"en", std::nullopt, {QStringLiteral("ja-JP")}, QStringLiteral("System language (日本語)")},
        {"de", std::nullopt, {QStringLiteral("fr-CA"), QStringLiteral("de")}, QStringLiteral("Systemsprache (Français)")},
        // A language without a catalogue falls through to the next preference, then to English.
        {"en", std::nullopt, {QStringLiteral("pt-BR")}, QStringLiteral("System language (English)")},
    };
    for (const LabelCase &c : cases) {
        const AppLocalizations &l10n = lookupAppLocalizations(QString::fromLatin1(c.interface));
        EXPECT_EQ(settings_choices::languageLabel(l10n, c.code, c.system), c.expected)
            << c.interface << " " << c.code.value_or(QStringLiteral("system")).toStdString();
    }
}

TEST(SettingsChoices, CurrencyNamesAddTheSymbolOnlyWhenItDiffersFromTheCode)
{
    // The sign depends on the language: USD reads "$" in English but "$US" in French. CHF and SEK
    // have a sign equal to their code here, so no brackets follow.
    const std::tuple<const char *, const char *, QString> cases[] = {
        {"USD", "en", QStringLiteral("USD ($)")},   {"CAD", "en", QStringLiteral("CAD (CA$)")},
        {"AUD", "en", QStringLiteral("AUD (A$)")},  {"EUR", "de", QStringLiteral("EUR (€)")},
        {"USD", "fr", QStringLiteral("USD ($US)")}, {"USD", "es", QStringLiteral("USD (US$)")},
        {"JPY", "ja", QStringLiteral("JPY (￥)")},  {"CHF", "de", QStringLiteral("CHF")},
        {"SEK", "en", QStringLiteral("SEK")},
    };
    for (const auto &[code, locale, expected] : cases)
        EXPECT_EQ(settings_choices::currencyName(QString::fromLatin1(code), QString::fromLatin1(locale)), expected)
            << code << " " << locale;
}

TEST(SettingsChoices, NoTwoSelectableCurrenciesShareASignInAnyInterfaceLanguage)
{
    for (const QString &locale : supportedSettingLanguages()) {
        // Starts empty for each language, because two currencies may share a sign as long as it is
        // in different languages.
        QHash<QString, QString> owner;
        for (const QString &code : supportedCurrencies()) {
            const QString sign = settings_choices::currencySign(code, locale);
            // An expectation that does not stop the test, so one run reports every clash. Each
            // message names the last currency seen with that sign, since the insert below replaces
            // the earlier one.
            EXPECT_FALSE(owner.contains(sign)) << locale.toStdString() << ": " << code.toStdString() << " and "
                                               << owner.value(sign).toStdString() << " both read "
                                               << sign.toStdString();
            owner.insert(sign, code);
        }
    }
}

} // namespace
} // namespace quorvale
