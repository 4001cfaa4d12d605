/*
 * Builds the summary from counts alone: failure messages are counted, not quoted.
 */
#include "services/import_export/import_report.h"

#include "l10n/l10n_lookup.h"

namespace quorvale {

QString ImportReport::text(const AppLocalizations &l10n) const
{
    return l10n.csvImportReport(imported, skipped, errors.size());
}

QString ImportReport::text() const
{
    return text(currentL10n());
}

} // namespace quorvale
