#pragma once

#include "l10n/app_localizations.h"

namespace quorvale {

// The five catalogues. They differ only in the language whose texts they answer with.
class AppLocalizationsEn final : public AppLocalizations
{
public:
    AppLocalizationsEn() : AppLocalizations(QStringLiteral("en")) {}
};

class AppLocalizationsDe final : public AppLocalizations
{
public:
    AppLocalizationsDe() : AppLocalizations(QStringLiteral("de")) {}
};

class AppLocalizationsFr final : public AppLocalizations
{
public:
    AppLocalizationsFr() : AppLocalizations(QStringLiteral("fr")) {}
};

class AppLocalizationsEs final : public AppLocalizations
{
public:
    AppLocalizationsEs() : AppLocalizations(QStringLiteral("es")) {}
};

class AppLocalizationsJa final : public AppLocalizations
{
public:
    AppLocalizationsJa() : AppLocalizations(QStringLiteral("ja")) {}
};

}  // namespace quorvale
