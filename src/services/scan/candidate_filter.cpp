/*
 * Decides whether a catalogue candidate passes a typed filter: its facts are folded into one
 * normalized text, and each token of the query has to occur somewhere in it.
 */
#include "services/scan/candidate_filter.h"

#include "core/normalize.h"
#include "domain/enumeration_labels.h"

namespace quorvale {

bool matchesCandidateFilter(const MetadataCandidate &candidate, const QString &query)
{
    const QStringList tokens = tokenize(query);
    if (tokens.isEmpty())
        return true;
    QStringList values{candidate.title, candidate.artist};
    for (const std::optional<QString> &value : {candidate.label, candidate.catalogNumber, candidate.country})
        if (value)
            values.append(*value);
    if (candidate.year)
        values.append(QString::number(*candidate.year));
    if (candidate.formatText)
        values.append(*candidate.formatText);
    if (candidate.mediaType)
        values.append(label(*candidate.mediaType));
    if (candidate.format)
        values.append(label(*candidate.format));
    values.append(label(candidate.source));
    values += candidate.barcodes;
    const QString spaced = normalizeText(values.join(u' '));
    // The values are joined before the blanks go, so a token may also match across the end of one
    // value and the start of the next.
    const QString compact = QString(spaced).remove(u' ');
    for (const QString &token : tokens)
        if (!spaced.contains(token) && !compact.contains(token))
            return false;
    return true;
}

} // namespace quorvale
