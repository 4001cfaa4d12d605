#pragma once

#include "l10n/l10n_lookup.h"

#include <QString>

#include <optional>

namespace quorvale {

// Default compartment names ("Compartment A", "Fach A", "Case A", "Hueco A", "区画 A") are recognised
// in every interface language and shown in the current one.

// The letter code (one to three capitals) of a default name; none for a name the user chose.
std::optional<QString> defaultCompartmentLetter(const QString &name);

// A default name in the catalogue's language; any other name unchanged.
QString compartmentDisplayName(const QString &name, const AppLocalizations &l10n = currentL10n());

// Language-independent key: NUL "default:" and the letters for a default name, else the folded name.
QString compartmentNameKey(const QString &name);

} // namespace quorvale
