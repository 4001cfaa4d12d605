#include "features/settings/settings_choices.h"

#include "app/components/formats.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <QHash>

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
    return l10n.settingsLanguageSystem(languageName(languageCodeOf(resolveAppLocale(systemLocales))));
}

QString currencyName(const QString &code, const QString &localeName)
{
    const QString symbol = currencySymbol(code, localeName);
    return symbol == code ? code : code + QStringLiteral(" (") + symbol + QLatin1Char(')');
}

} // namespace quorvale::settings_choices
