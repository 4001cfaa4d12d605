#pragma once

#include "data/repositories/ownership_lookups.h"
#include "services/scan/scan_evidence.h"

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// The ranked catalogue hits a filter lets through, each keeping its position in the full list
// (the tiles are keyed by it) and carrying what the collection says about it. A streamed result
// that only adds hits at the end or changes rows in place updates the rows it touches, so the
// tiles already shown stay (and keep the keyboard focus).
class ScanCandidateRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    // `candidate` is the tile data (`candidateTileData`), with what the collection says of the hit;
    // `ownership` the owned badge's data (`ownershipBadgeData`), or null when nothing is owned.
    enum Role { PositionRole = Qt::UserRole + 1, KeyRole, CandidateRole, OwnershipRole };

    struct Row {
        int position = 0;
        IdentifiedCandidate hit;
        std::optional<Ownership> ownership;

        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    // Shows the hits at `positions` of `ranked`.
    void show(const QList<IdentifiedCandidate> &ranked, const QList<int> &positions,
              const QHash<QString, Ownership> &ownership);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &rows() const { return _rows; }

signals:
    void countChanged();

private:
    QList<Row> _rows;
};

} // namespace quorvale
