/*
 * Picks the plural category of a count by comparing the exact language code; a code without a
 * branch, such as "ja", gets Other.
 */
#include "l10n/plural_rules.h"

namespace quorvale {

namespace {

// Zero is divisible by a million too and must be excluded: 2000000 qualifies, 0 and 1500000 do
// not.
bool isMillionMultiple(qint64 count)
{
    return count != 0 && count % 1000000 == 0;
}

}  // namespace

PluralCategory pluralCategory(const QString &localeName, qint64 count)
{
    if (localeName == QLatin1String("en") || localeName == QLatin1String("de"))
        return count == 1 ? PluralCategory::One : PluralCategory::Other;
    if (localeName == QLatin1String("es")) {
        if (count == 1)
            return PluralCategory::One;
        return isMillionMultiple(count) ? PluralCategory::Many : PluralCategory::Other;
    }
    if (localeName == QLatin1String("fr")) {
        // French treats zero as singular, whereas the Spanish branch gives Other for it.
        if (count == 0 || count == 1)
            return PluralCategory::One;
        return isMillionMultiple(count) ? PluralCategory::Many : PluralCategory::Other;
    }
    return PluralCategory::Other;
}

}  // namespace quorvale
