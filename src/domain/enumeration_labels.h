#pragma once

#include "domain/enumerations.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

// Display labels of the enumerations in a given catalogue; `label` uses the current one.
QString labelIn(MediaType value, const AppLocalizations &l10n);
QString labelIn(ReleaseFormat value, const AppLocalizations &l10n);
QString labelIn(Condition value, const AppLocalizations &l10n);
QString labelIn(ImageKind value, const AppLocalizations &l10n);
QString labelIn(MetadataSource value, const AppLocalizations &l10n);
QString labelIn(SortMedium value, const AppLocalizations &l10n);
QString labelIn(CompartmentMedia value, const AppLocalizations &l10n);
QString labelIn(CollectionSort value, const AppLocalizations &l10n);
QString labelIn(LibraryView value, const AppLocalizations &l10n);

template <typename E>
QString label(E value)
{
    return labelIn(value, currentL10n());
}

// Plural unit for counts of a compartment's medium ("LPs", "Singles/EPs", "CDs", "LP slots").
QString unitIn(CompartmentMedia value, const AppLocalizations &l10n);
inline QString unit(CompartmentMedia value) { return unitIn(value, currentL10n()); }

} // namespace quorvale
