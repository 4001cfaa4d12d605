#include "app/root/app_language.h"

#include "l10n/l10n_lookup.h"

#include <QLocale>

namespace quorvale {

QString AppLanguage::apply(const QString &language)
{
    const QString code = supportedLanguages().contains(languageCodeOf(language))
                             ? languageCodeOf(language)
                             : resolveAppLocale(QLocale::system().uiLanguages());
    const AppLocalizations &l10n = lookupAppLocalizations(code);
    if (&l10n != &currentL10n())
        setCurrentL10n(l10n);
    return code;
}

} // namespace quorvale
