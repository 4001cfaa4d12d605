#pragma once

#include "data/db/tables.h"
#include "domain/enumerations.h"
#include "domain/metadata_candidate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

class DatabaseConnection;

// Whether a search hit is owned: this very edition (exact) or only the same album.
struct Ownership {
    bool exact = false;
    int copies = 0;
    MediaType mediaType = MediaType::vinyl;
    std::optional<QString> location{}; // place label of one located copy

    bool operator==(const Ownership &) const = default;
};

// An owned edition the bulk refresh should try.
struct RefreshCandidate {
    QString editionId{};
    QString title{};
    QString artistDisplay{};
    std::optional<qint64> discogsReleaseId{};
    std::optional<QString> mbReleaseId{};
    bool missingFront = false;

    bool operator==(const RefreshCandidate &) const = default;
};

// One owned edition by its folded title and artist line, for the collection matcher.
struct TitleIndexEntry {
    QString artistNorm{};
    QString editionId{};
    QString releaseId{};
    QString titleNorm{};

    bool operator==(const TitleIndexEntry &) const = default;
};

// Read-only questions about what is owned (a live edition with a live copy) and what the
// maintenance jobs should handle, on the database thread.
class OwnershipLookups {
public:
    // Candidate key -> ownership; candidates owned in no way have no entry.
    static QHash<QString, Ownership> ownershipOf(DatabaseConnection &c, const QList<MetadataCandidate> &candidates);

    static QList<EditionRow> findOwnedByBarcode(DatabaseConnection &c, const QString &barcodeNorm);
    static QList<EditionRow> findOwnedByDiscogsRelease(DatabaseConnection &c, qint64 discogsReleaseId);
    static QList<EditionRow> findOwnedByMbRelease(DatabaseConnection &c, const QString &mbReleaseId);
    static QList<EditionRow> findOwnedByCatalogNumber(DatabaseConnection &c, const QString &catalogNumberNorm);
    // Empty without either id.
    static QList<EditionRow> findOwnedByMaster(DatabaseConnection &c, const std::optional<qint64> &discogsMasterId,
                                               const std::optional<QString> &mbReleaseGroupId);
    static QList<TitleIndexEntry> ownedTitleIndex(DatabaseConnection &c);
    // Owned editions with a catalogue id, not yet tried, without tracks (or, when asked, without
    // a front image), the one owned longest first.
    static QList<RefreshCandidate> refreshCandidates(DatabaseConnection &c, bool includeMissingFront);
    // Hashes of live images and of live wishes' covers, in first-seen order.
    static QStringList referencedImageHashes(DatabaseConnection &c);

private:
    static std::optional<QString> ownedEditionFor(DatabaseConnection &c, const MetadataCandidate &candidate);
    static std::optional<QString> ownedAlbumEditionFor(DatabaseConnection &c, const MetadataCandidate &candidate);
    static Ownership ownership(DatabaseConnection &c, const QString &editionId, bool exact);
    static QList<EditionRow> ownedEditionsWhere(DatabaseConnection &c, const QString &condition, const QVariantList &values);
};

} // namespace quorvale
