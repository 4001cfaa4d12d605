/*
 * Builds the summary line from the counters above zero, joined by a dot, or from the "up to date"
 * text when there are none.
 */
#include "services/upload/upload_report.h"

#include "l10n/l10n_lookup.h"

namespace quorvale {

QString UploadReport::summary() const
{
    const AppLocalizations &l10n = currentL10n();
    QStringList parts;
    if (discogsAdded > 0)
        parts.append(l10n.uploadServiceSummaryDiscogsAdded(discogsAdded));
    if (discogsUpdated > 0)
        parts.append(l10n.uploadServiceSummaryUpdated(discogsUpdated));
    if (discogsLinked > 0)
        parts.append(l10n.uploadServiceSummaryLinked(discogsLinked));
    if (wantsAdded > 0)
        parts.append(l10n.uploadServiceSummaryWantsAdded(wantsAdded));
    if (musicBrainzAdded > 0)
        parts.append(l10n.uploadServiceSummaryMusicBrainzAdded(musicBrainzAdded));
    const QString text = parts.isEmpty() ? l10n.uploadServiceSummaryUpToDate() : parts.join(QStringLiteral(" · "));
    // Cancellation wins over errors: a cancelled run with two errors shows only the cancelled
    // form, wrapped around whatever was done before it stopped.
    if (cancelled)
        return l10n.uploadServiceSummaryCancelled(text);
    if (!errors.isEmpty())
        return l10n.uploadServiceSummaryErrors(text, errors.size());
    return text;
}

} // namespace quorvale
