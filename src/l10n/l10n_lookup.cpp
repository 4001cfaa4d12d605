/*
 * Maps locale names to one of five catalogues and remembers which one is current. Matching goes by
 * the code from languageCodeOf, so "de_AT" and "de" reach the same catalogue.
 * lookupAppLocalizations owns the catalogues as function statics, which keeps its references
 * usable while the program runs and lets g_current point at them. setCurrentL10n is the one writer
 * of that pointer and announces the change through L10nNotifier.
 */
#include "l10n/l10n_lookup.h"

#include "l10n/app_localizations_catalogs.h"
#include "l10n/l10n_notifier.h"

#include <QLocale>
#include <atomic>
#include <stdexcept>

namespace quorvale {

namespace {

// Each preference equals at most one entry, so the order matters only through the first entry,
// which is the fallback.
const QStringList kResolutionOrder = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"),
                                      QStringLiteral("es"), QStringLiteral("ja")};

// Null until the first setCurrentL10n. Being atomic, it gives a reader on another thread either
// the old or the new catalogue.
std::atomic<const AppLocalizations *> g_current{nullptr};

}  // namespace

QStringList supportedLanguages()
{
    return {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"),
            QStringLiteral("ja")};
}

QString languageCodeOf(const QString &locale)
{
    QString tag = locale.trimmed();
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QString code = tag.section(QLatin1Char('-'), 0, 0).toLower();
    // QLocale maps deprecated codes ("iw", "in", "ji") to their current ones.
    const QLocale::Language language = QLocale::codeToLanguage(code);
    // A code QLocale does not know goes back in lower case instead of being lost in the
    // conversion; it then matches no catalogue.
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return code;
    return QLocale::languageToCode(language);
}

const AppLocalizations &lookupAppLocalizations(const QString &locale)
{
    static const AppLocalizationsDe de;
    static const AppLocalizationsEn en;
    static const AppLocalizationsEs es;
    static const AppLocalizationsFr fr;
    static const AppLocalizationsJa ja;
    const QString code = languageCodeOf(locale);
    const AppLocalizations *const catalogs[] = {&de, &en, &es, &fr, &ja};
    for (const AppLocalizations *catalog : catalogs) {
        if (catalog->localeName() == code)
            return *catalog;
    }
    throw std::invalid_argument("The message catalogues do not support the locale \"" + locale.toStdString()
                                + "\"");
}

QString resolveAppLocale(const QStringList &preferredLocales)
{
    for (const QString &preferred : preferredLocales) {
        const QString code = languageCodeOf(preferred);
        for (const QString &supported : kResolutionOrder) {
            if (code == supported)
                return supported;
        }
    }
    // An empty preference list ends here too.
    return kResolutionOrder.first();
}

const AppLocalizations &currentL10n()
{
    const AppLocalizations *current = g_current.load();
    return current ? *current : lookupAppLocalizations(QStringLiteral("de"));
}

void setCurrentL10n(const AppLocalizations &l10n)
{
    // The shared catalogue is looked up by name because the argument may be a copy that does not
    // live as long as g_current needs it.
    const AppLocalizations &shared = lookupAppLocalizations(l10n.localeName());
    // The pointer and the default locale must be set before the signal, since directly connected
    // slots read the new texts at once.
    g_current.store(&shared);
    QLocale::setDefault(QLocale(shared.localeName()));
    emit L10nNotifier::instance()->languageChanged();
}

QStringList inAllLanguages(const std::function<QString(const AppLocalizations &)> &text)
{
    QStringList texts;
    for (const QString &language : supportedLanguages()) {
        const QString value = text(lookupAppLocalizations(language));
        // Languages with the same wording share one entry, so a position in the result does not
        // identify a language.
        if (!texts.contains(value))
            texts.append(value);
    }
    return texts;
}

}  // namespace quorvale
