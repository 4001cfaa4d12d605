#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

class AppLocalizations;

// The texts of the language and currency choices of the settings screen.
namespace settings_choices {

// "English", "Deutsch", "Français", "Español", "日本語": each language by its own name, the same in
// every interface language; the code itself for any other code.
QString languageName(const QString &code);

// A language code: its own name. None: "System language (…)" naming the language the system's
// preferred locales resolve to, in that language's own name.
QString languageLabel(const AppLocalizations &l10n, const std::optional<QString> &code,
                      const QStringList &systemLocales);

// How the locale writes a currency, telling apart the currencies that share a sign: in English
// "$" for USD but "CA$" and "A$" for the Canadian and Australian dollars. The code itself when the
// locale has no symbol of its own for it.
QString currencySign(const QString &code, const QString &localeName);

// The code alone when the catalogue's locale writes the currency as its code, else
// "USD ($)": the code with the locale's symbol.
QString currencyName(const QString &code, const QString &localeName);

} // namespace settings_choices
} // namespace quorvale
