/*
 * Changes and deletes catalogue rows by id, writing through the SyncTransaction and reading over
 * that transaction's own connection, so later steps can build on earlier ones. Updates fill a
 * companion with the id and the columns to change, then upsert it. Deletions work upwards: the
 * last live copy takes its edition along, and the last live edition its release. Where a copy's
 * compartment is involved, the old one is remembered before the write and arrange is called at the
 * end.
 */
#include "data/repositories/catalogue_edits.h"

#include "core/normalize.h"
#include "data/db/database_connection.h"
#include "data/repositories/compartment_positions.h"
#include "data/sync/sync_transaction.h"

#include <stdexcept>

namespace quorvale {

namespace {

const QString kFront = QStringLiteral("front");

QStringList names(const QList<ArtistCredit> &credits)
{
    QStringList list;
    for (const ArtistCredit &credit : credits)
        list.append(credit.name);
    return list;
}

} // namespace

CatalogueEdits::CatalogueEdits(SyncTransaction &t, CompartmentPositions &positions)
    : _t(t), _c(t.connection()), _positions(positions), _additions(t, positions)
{
}

void CatalogueEdits::updateEditionAndRelease(const QString &editionId, const MetadataRelease &release, bool updateTracks)
{
    const std::optional<EditionRow> edition = _c.selectRow<EditionsTable>(QStringLiteral("WHERE id = ?"), {editionId});
    if (!edition)
        return;
    const QString artistLine = release.artistDisplay();
    ReleasesCompanion row;
    row.id = edition->releaseId;
    row.title = release.title;
    row.titleNorm = normalizeText(release.title);
    row.artistDisplay = artistLine;
    row.artistNorm = normalizeName(artistLine);
    row.originalYear = release.originalYear ? std::optional<qint64>(*release.originalYear) : std::nullopt;
    row.genres = release.genres;
    row.styles = release.styles;
    _t.upsert(row);

    QStringList stored;
    for (const SqlRow &name : _c.select(QStringLiteral("SELECT a.name FROM release_artists ra JOIN artists a ON a.id = ra.artist_id "
                                                       "WHERE ra.release_id = ? AND ra.deleted = 0 ORDER BY ra.position"),
                                        {edition->releaseId}))
        stored.append(name.at(0).toString());
    // The separator keeps the name boundaries: without it "A", "BC" and "AB", "C" would both join
    // to "ABC" and the new credits would be missed. Order counts too, so swapping two artists
    // replaces the rows.
    const QChar separator(u'\0');
    if (stored.join(separator) != names(release.artists).join(separator))
        _additions.setReleaseArtists(edition->releaseId, release.artists);

    _t.upsert(CatalogueAdditions::editionCompanion(editionId, edition->releaseId, release, false));
    if (updateTracks)
        _additions.replaceTracks(editionId, release.tracks);
}

void CatalogueEdits::updateCopy(const QString &copyId, const CopyDraft &draft)
{
    // Read before the upsert overwrites it; afterwards the compartment the copy left could no
    // longer be found and renumbered. Either of the two may be empty, and both are the same when
    // the copy stays where it is.
    const std::optional<QString> before = compartmentOf(copyId);
    _t.upsert(CatalogueAdditions::copyColumns(copyId, draft));
    _positions.arrange(_t, {before, draft.compartmentId});
}

void CatalogueEdits::moveCopy(const QString &copyId, const std::optional<QString> &compartmentId,
                              const std::optional<int> &position)
{
    const std::optional<QString> before = compartmentOf(copyId);
    CopiesCompanion row;
    row.id = copyId;
    row.compartmentId = compartmentId;
    // A call without a position clears the stored one, so a caller that wants the old number kept
    // has to pass it.
    row.position = position ? std::optional<qint64>(*position) : std::nullopt;
    _t.upsert(row);
    _positions.arrange(_t, {before, compartmentId});
}

std::optional<QString> CatalogueEdits::compartmentOf(const QString &copyId)
{
    // A missing copy and a copy in no compartment both give an empty result.
    const QVariant value = _c.selectValue(QStringLiteral("SELECT compartment_id FROM copies WHERE id = ?"), {copyId});
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

// Changes this one row only; other front images of the same owner keep their kind. Use
// makePrimaryImage to demote them as well.
bool CatalogueEdits::setImageKind(const QString &imageId, ImageKind kind)
{
    ImagesCompanion row;
    row.id = imageId;
    row.kind = storedCode(kind);
    return _t.upsert(row);
}

void CatalogueEdits::makePrimaryImage(const QString &imageId)
{
    const std::optional<ImageRow> chosen = _c.selectRow<ImagesTable>(QStringLiteral("WHERE id = ?"), {imageId});
    if (!chosen)
        throw std::invalid_argument(("No image " + imageId).toStdString());
    // Zero is kept for the chosen image and the others count from 1 in their former order: with A,
    // B, C stored and C chosen, C gets 0, A gets 1 and B gets 2.
    qint64 next = 1;
    for (const ImageRow &image : _c.selectRows<ImagesTable>(QStringLiteral("WHERE owner_id = ? AND deleted = 0 ORDER BY sort_order"),
                                                            {chosen->ownerId})) {
        ImagesCompanion row;
        row.id = image.id;
        if (image.id == imageId) {
            row.sortOrder = qint64(0);
        } else {
            row.sortOrder = next++;
            if (image.kind == kFront)
                row.kind = storedCode(ImageKind::other);
        }
        _t.upsert(row);
    }
    // The kind was read before the loop, which leaves the chosen image's kind alone, so an image
    // that already is the front needs no second write.
    if (chosen->kind != kFront)
        setImageKind(imageId, ImageKind::front);
}

bool CatalogueEdits::deleteImage(const QString &imageId)
{
    return _t.softDelete(ImagesTable::name(), imageId);
}

void CatalogueEdits::deleteCopy(const QString &copyId)
{
    const std::optional<CopyRow> copy = _c.selectRow<CopiesTable>(QStringLiteral("WHERE id = ?"), {copyId});
    // Deleting it again would cascade to an edition that may have gained copies meanwhile.
    if (!copy || copy->deleted)
        return;
    _t.softDelete(CopiesTable::name(), copyId);
    // The copy is already flagged here, so a row found is another live copy and keeps the edition.
    if (_c.selectValue(QStringLiteral("SELECT 1 FROM copies WHERE edition_id = ? AND deleted = 0 LIMIT 1"), {copy->editionId}).isNull())
        deleteEdition(copy->editionId);
    // Needed even when the edition went too: deleteEdition gathers compartments from live copies
    // and no longer sees this one.
    _positions.arrange(_t, {copy->compartmentId});
}

void CatalogueEdits::deleteEdition(const QString &editionId)
{
    const std::optional<EditionRow> edition = _c.selectRow<EditionsTable>(QStringLiteral("WHERE id = ?"), {editionId});
    if (!edition)
        return;
    CompartmentIds compartments;
    for (const CopyRow &copy : _c.selectRows<CopiesTable>(QStringLiteral("WHERE edition_id = ? AND deleted = 0"), {editionId})) {
        _t.softDelete(CopiesTable::name(), copy.id);
        if (copy.compartmentId && !compartments.contains(copy.compartmentId))
            compartments.append(copy.compartmentId);
    }
    softDeleteWhere(TracksTable::name(), QStringLiteral("edition_id = ?"), {editionId});
    softDeleteWhere(ImagesTable::name(), QStringLiteral("owner_id = ?"), {editionId});
    _t.softDelete(EditionsTable::name(), editionId);

    // Checked after the edition is flagged, so only its siblings count. The artists themselves are
    // left alone; just the rows linking them to the release go.
    const QString &releaseId = edition->releaseId;
    if (_c.selectValue(QStringLiteral("SELECT 1 FROM editions WHERE release_id = ? AND deleted = 0 LIMIT 1"), {releaseId}).isNull()) {
        softDeleteWhere(ReleaseArtistsTable::name(), QStringLiteral("release_id = ?"), {releaseId});
        softDeleteWhere(ImagesTable::name(), QStringLiteral("owner_id = ?"), {releaseId});
        _t.softDelete(ReleasesTable::name(), releaseId);
    }
    _positions.arrange(_t, compartments);
}

// Table and condition are spliced into the statement, so they must be fixed text, with the values
// passed in args. A condition using OR would need its own brackets, because AND binds tighter.
void CatalogueEdits::softDeleteWhere(const QString &table, const QString &where, const QVariantList &args)
{
    const SqlRows rows = _c.select(QStringLiteral("SELECT id FROM %1 WHERE deleted = 0 AND %2").arg(table, where), args);
    for (const SqlRow &row : rows)
        _t.softDelete(table, row.at(0).toString());
}

bool CatalogueEdits::setMarketPrice(const QString &editionId, const std::optional<MarketPrice> &price,
                                    const std::optional<qint64> &linkDiscogsReleaseId)
{
    EditionsCompanion row;
    row.id = editionId;
    const bool timed = price && price->checkedAt.isValid();
    // Without a price, or with one that lacks a valid time, the check counts as made now. When
    // there is no price, the stored price columns stay as they were.
    row.marketCheckedAt = std::optional<qint64>(timed ? price->checkedAt.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch());
    if (price) {
        row.marketPrice = price->price;
        row.marketCondition = price->condition;
        row.marketLowest = price->lowest;
        row.marketForSale = price->numForSale ? std::optional<qint64>(*price->numForSale) : std::nullopt;
        row.marketCurrency = std::optional<QString>(price->currency);
    }
    if (linkDiscogsReleaseId) {
        row.discogsReleaseId = linkDiscogsReleaseId;
        row.discogsUrl = std::optional<QString>(discogsReleaseUrl(*linkDiscogsReleaseId));
    }
    return _t.upsert(row);
}

// An empty id removes the link.
bool CatalogueEdits::linkMusicBrainzRelease(const QString &editionId, const std::optional<QString> &mbReleaseId)
{
    EditionsCompanion row;
    row.id = editionId;
    row.mbReleaseId = mbReleaseId;
    return _t.upsert(row);
}

QString CatalogueEdits::discogsReleaseUrl(qint64 releaseId)
{
    return QStringLiteral("https://www.discogs.com/release/") + QString::number(releaseId);
}

} // namespace quorvale
