/*
 * Turns a group id into the text shown for it, trying the two fixed groups first, then the
 * classifier's genres, with a localised "unknown" text as the last resort.
 */
#include "domain/sorting/sort_groups.h"

#include "domain/sorting/genre_classifier.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

QString SortGroups::label(const QString &group, const GenreClassifier &classifier)
{
    const AppLocalizations &l10n = currentL10n();
    if (group == compilations)
        return l10n.sortServiceGroupCompilations();
    if (group == other)
        return l10n.sortServiceGroupOther();
    if (const auto genre = classifier.byId(group))
        return genre->name;
    return l10n.sortServiceGroupUnknown();
}

} // namespace quorvale
