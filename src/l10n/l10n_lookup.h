#pragma once

#include "l10n/app_localizations.h"

#include <QStringList>
#include <functional>

namespace quorvale {

// Supported interface languages in the order the localisation scope declares them.
QStringList supportedLanguages();

// Language code of a locale name such as "de-AT", "pt_BR" or "zh-Hans" ("de", "pt", "zh"),
// after the platform's normalisation of deprecated codes.
QString languageCodeOf(const QString &locale);

// The catalogue for a locale's language; region and script are ignored. Throws
// std::invalid_argument for a language without a catalogue.
const AppLocalizations &lookupAppLocalizations(const QString &locale);

// The interface language for a list of preferred locales: the first preference whose language has a
// catalogue (tried against "en", "de", "fr", "es", "ja"), else "en".
QString resolveAppLocale(const QStringList &preferredLocales);

// The catalogue for code without a view: the German one until the language is first chosen.
const AppLocalizations &currentL10n();

// Makes the catalogue of `l10n`'s language current, sets the default locale of formatting to it and
// tells the QML side to re-read every text.
void setCurrentL10n(const AppLocalizations &l10n);

// `text` applied to the catalogues of "de", "en", "es", "fr", "ja", each distinct result kept once in
// first-seen order.
QStringList inAllLanguages(const std::function<QString(const AppLocalizations &)> &text);

}  // namespace quorvale
