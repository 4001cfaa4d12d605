/*
 * Builds the display texts for languages and currencies from plain codes, falling back to the code
 * itself when no better text is known. The functions keep no changing state, so they can be called
 * in any order.
 */
#include "features/settings/settings_choices.h"

#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <QHash>

#include <unicode/ucurr.h>

namespace quorvale::settings_choices {

QString languageName(const QString &code)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("ja"), QStringLiteral("日本語")},
    };
    return names.value(code, code);
}

QString languageLabel(const AppLocalizations &l10n, const std::optional<QString> &code,
                      const QStringList &systemLocales)
{
    if (code)
        return languageName(*code);
    // With no code chosen, the system's locales are resolved to an app locale first, so the label
    // names the language that would really be used.
    return l10n.settingsLanguageSystem(languageName(languageCodeOf(resolveAppLocale(systemLocales))));
}

QString currencySign(const QString &code, const QString &localeName)
{
    // The locale's own symbol for a foreign currency ("CA$", "$US") comes from the CLDR data, which
    // Qt only exposes for a locale's home currency.
    if (code.size() != 3)
        return code;
    const std::u16string iso = code.toStdU16String();
    UBool isChoiceFormat = false;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // An unknown code is no failure to ICU: it gives the code back as the symbol, which
    // currencyName then shows alone.
    const UChar *symbol = ucurr_getName(iso.c_str(), localeName.toUtf8().constData(), UCURR_SYMBOL_NAME,
                                        &isChoiceFormat, &length, &status);
    if (U_FAILURE(status) || !symbol || length <= 0)
        return code;
    // ICU may return a pointer into iso, so the text is copied before iso goes out of scope.
    return QString(reinterpret_cast<const QChar *>(symbol), length);
}

QString currencyName(const QString &code, const QString &localeName)
{
    const QString symbol = currencySign(code, localeName);
    return symbol == code ? code : code + QStringLiteral(" (") + symbol + QLatin1Char(')');
}

} // namespace quorvale::settings_choices
