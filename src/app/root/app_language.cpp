#include "app/root/app_language.h"

#include "l10n/l10n_lookup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace quorvale {
namespace {

// The toolkit's own texts (the file dialog's buttons and labels) in the interface language, from
// the toolkit's translations where the system has them; English otherwise.
void applyToolkitTexts(const QString &code)
{
    static QTranslator *installed = nullptr;
    static QString installedCode;
    if (code == installedCode || !QCoreApplication::instance())
        return;
    installedCode = code;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    if (code != QLatin1String("en")
        && translator->load(QStringLiteral("qt_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installed = translator.release();
        QCoreApplication::installTranslator(installed);
    }
}

} // namespace

QString AppLanguage::apply(const QString &language)
{
    const QString code = supportedLanguages().contains(languageCodeOf(language))
                             ? languageCodeOf(language)
                             : resolveAppLocale(QLocale::system().uiLanguages());
    const AppLocalizations &l10n = lookupAppLocalizations(code);
    if (&l10n != &currentL10n())
        setCurrentL10n(l10n);
    applyToolkitTexts(code);
    return code;
}

} // namespace quorvale
