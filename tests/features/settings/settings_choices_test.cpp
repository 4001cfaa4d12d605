#include "features/settings/settings_choices.h"

#include "l10n/l10n_lookup.h"

#include <gtest/gtest.h>

namespace quorvale {
namespace {

struct LabelCase {
    const char *interface;
    std::optional<QString> code;
    QStringList system;
    QString expected;
};

TEST(SettingsChoices, LanguageLabelsNameEachLanguageInItsOwnWords)
{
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
    EXPECT_EQ(settings_choices::currencyName(QStringLiteral("USD"), QStringLiteral("en")), QStringLiteral("USD ($)"));
    EXPECT_EQ(settings_choices::currencyName(QStringLiteral("EUR"), QStringLiteral("de")), QStringLiteral("EUR (€)"));
    EXPECT_EQ(settings_choices::currencyName(QStringLiteral("CHF"), QStringLiteral("de")), QStringLiteral("CHF"));
}

} // namespace
} // namespace quorvale
