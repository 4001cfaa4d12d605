#pragma once

#include "domain/metadata_candidate.h"

#include <QList>
#include <QString>

#include <functional>

namespace quorvale {

// Whether a catalogue hit has every word the user typed somewhere in its facts, also across
// blanks and punctuation ("abc123" finds "ABC-123"); an empty query matches everything.
bool matchesCandidateFilter(const MetadataCandidate &candidate, const QString &query);

// The positions of the items whose candidate matches, ascending.
template<typename Item>
QList<int> filterCandidates(const QList<Item> &items, const QString &query,
                            const std::function<const MetadataCandidate &(const Item &)> &candidateOf)
{
    QList<int> positions;
    for (int i = 0; i < int(items.size()); ++i)
        if (matchesCandidateFilter(candidateOf(items.at(i)), query))
            positions.append(i);
    return positions;
}

} // namespace quorvale
