/*
 * Keeps the filtered hits as a list model and works out the smallest change when a new result
 * arrives. show() builds the wanted rows, compares them with the shown ones, and then either
 * resets the model or updates and appends. data() derives the tile and badge values from the
 * stored row on request.
 */
#include "features/scan/scan_candidate_rows.h"

#include "features/candidates/candidate_tile.h"

namespace quorvale {

void ScanCandidateRows::show(const QList<IdentifiedCandidate> &ranked, const QList<int> &positions,
                             const QHash<QString, Ownership> &ownership)
{
    QList<Row> next;
    next.reserve(positions.size());
    for (int position : positions) {
        const IdentifiedCandidate &hit = ranked.at(position);
        const auto owned = ownership.constFind(hit.candidate.key());
        // No entry for the key means nothing is owned, which OwnershipRole later returns as null.
        next.append(Row{position, hit, owned == ownership.cend() ? std::nullopt : std::optional(*owned)});
    }
    const auto samePlace = [](const Row &a, const Row &b) {
        return a.position == b.position && a.hit.candidate.key() == b.hit.candidate.key();
    };
    const qsizetype kept = std::min(_rows.size(), next.size());
    // Rows can stay only if the new list starts with the same hits. Shown positions 0, 1 followed
    // by 0, 1, 2 append one row; 0, 1, 2 followed by 0, 2 is shorter and resets.
    bool prefix = _rows.size() <= next.size();
    for (qsizetype i = 0; prefix && i < kept; ++i)
        prefix = samePlace(_rows.at(i), next.at(i));
    if (!prefix) {
        beginResetModel();
        _rows = std::move(next);
        endResetModel();
        emit countChanged();
        return;
    }
    for (qsizetype i = 0; i < kept; ++i) {
        if (_rows.at(i) == next.at(i))
            continue;
        _rows[i] = next.at(i);
        emit dataChanged(index(int(i)), index(int(i)));
    }
    if (next.size() > _rows.size()) {
        // The bounds are inclusive: growing from 2 rows to 5 announces rows 2 to 4.
        beginInsertRows({}, int(_rows.size()), int(next.size() - 1));
        for (qsizetype i = _rows.size(); i < next.size(); ++i)
            _rows.append(next.at(i));
        endInsertRows();
        emit countChanged();
    }
}

int ScanCandidateRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant ScanCandidateRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case PositionRole:
        return row.position;
    case KeyRole:
        return row.hit.candidate.key();
    case CandidateRole:
        return candidateTileData(row.hit, row.ownership);
    case OwnershipRole:
        return row.ownership ? QVariant(ownershipBadgeData(*row.ownership)) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> ScanCandidateRows::roleNames() const
{
    return {{PositionRole, "position"}, {KeyRole, "candidateKey"}, {CandidateRole, "candidate"}, {OwnershipRole, "ownership"}};
}

} // namespace quorvale
