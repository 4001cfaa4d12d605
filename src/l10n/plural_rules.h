#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvale {

enum class PluralCategory { Zero, One, Two, Few, Many, Other };

// Cardinal plural category of a whole number under the CLDR rules of the five interface languages.
// Other languages are never asked; they answer Other.
PluralCategory pluralCategory(const QString &localeName, qint64 count);

}  // namespace quorvale
