/*
 * Adds a copy of a release to the collection, finding or creating the edition, release, artists
 * and tracks it hangs on. Lookups go from the most certain key to the least: catalogue ids first,
 * then folded names. A release or artist that is found only has its gaps filled, so stored values
 * win over incoming ones. Parents are written before the rows that carry their ids. Catalogue
 * writes go through the sync transaction given to the constructor, while reads use that
 * transaction's connection.
 */
#include "data/repositories/catalogue_additions.h"

#include "core/ids.h"
#include "core/normalize.h"
#include "data/db/database_connection.h"
#include "data/repositories/catalogue_id_lookup.h"
#include "data/repositories/compartment_positions.h"
#include "data/sync/sync_transaction.h"

#include <QSet>

#include <stdexcept>

namespace quorvale {

namespace {

// An absent number stays absent, so the column gets NULL and not 0.
std::optional<qint64> widened(const std::optional<int> &value)
{
    return value ? std::optional<qint64>(*value) : std::nullopt;
}

std::optional<qint64> millis(const std::optional<QDateTime> &time)
{
    return time ? std::optional<qint64>(time->toMSecsSinceEpoch()) : std::nullopt;
}

std::optional<QString> codeOf(const std::optional<Condition> &condition)
{
    return condition ? std::optional<QString>(storedCode(*condition)) : std::nullopt;
}

// Gives the first column of the first row as an id; a null value means that nothing matched.
std::optional<QString> firstId(DatabaseConnection &c, const QString &sql, const QVariantList &args)
{
    const QVariant value = c.selectValue(sql, args);
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

} // namespace

CatalogueAdditions::CatalogueAdditions(SyncTransaction &t, CompartmentPositions &positions)
    : _t(t), _c(t.connection()), _positions(positions)
{
}

// Resolves the edition first, because the copy and the images both store its id. The images are
// then merged into those the edition already has, and nothing is removed.
AddedCopy CatalogueAdditions::addToCollection(const MetadataRelease &release, const CopyDraft &draft,
                                              const QList<StoredImage> &editionImages,
                                              const std::optional<QString> &existingEditionId)
{
    QString editionId;
    if (existingEditionId) {
        // A copy of an edition that is gone would be an orphan no list ever shows.
        if (!firstId(_c, QStringLiteral("SELECT id FROM editions WHERE id = ? AND deleted = 0"), {*existingEditionId}))
            throw std::invalid_argument(("No live edition " + *existingEditionId).toStdString());
        editionId = *existingEditionId;
    } else {
        // Only this path uses the release's metadata; with a given edition id the stored edition
        // stays as it is.
        editionId = findOrCreateEdition(release);
    }
    const QString copyId = addCopy(editionId, draft);

    // Pictures are compared by content hash, so one already attached is skipped whatever its kind
    // or source.
    QSet<QString> hashes;
    for (const SqlRow &row : _c.select(QStringLiteral("SELECT DISTINCT hash FROM images WHERE owner_id = ? AND deleted = 0"), {editionId}))
        hashes.insert(row.at(0).toString());
    // New images go after the existing ones. With two distinct hashes stored and images A
    // (stored), B, B, C given, B gets 2 and C gets 3; skipped images use up no number.
    int sortOrder = int(hashes.size());
    for (const StoredImage &image : editionImages) {
        if (hashes.contains(image.hash))
            continue;
        addImage(editionId, image, sortOrder++);
        hashes.insert(image.hash); // the same picture given twice is attached once
    }
    return {copyId, editionId};
}

// Matches by catalogue ids alone, since the same title and artist can have many editions. The
// Discogs id is tried first, and the MusicBrainz id also when the first finds nothing. With
// neither id there is no match, and findOrCreateEdition makes a new edition.
std::optional<QString> CatalogueAdditions::findMatchingEdition(DatabaseConnection &c, const MetadataRelease &release)
{
    if (release.discogsReleaseId) {
        if (auto id = firstId(c, QStringLiteral("SELECT id FROM editions WHERE deleted = 0 AND discogs_release_id = ? LIMIT 1"),
                              {*release.discogsReleaseId}))
            return id;
    }
    if (release.mbReleaseId)
        return firstId(c, QStringLiteral("SELECT id FROM editions WHERE deleted = 0 AND mb_release_id = ? LIMIT 1"),
                       {*release.mbReleaseId});
    return std::nullopt;
}

QString CatalogueAdditions::findOrCreateEdition(const MetadataRelease &release)
{
    if (std::optional<QString> found = findMatchingEdition(_c, release))
        return *found;
    // The release may well exist although this edition does not, so it is looked up in its own
    // right before the edition is created under it.
    return createEdition(findOrCreateRelease(release), release);
}

QString CatalogueAdditions::createEdition(const QString &releaseId, const MetadataRelease &release)
{
    const QString id = newId();
    _t.upsert(editionCompanion(id, releaseId, release, true));
    replaceTracks(id, release.tracks);
    return id;
}

// Tries the Discogs master, then the MusicBrainz release group, then title with artist. An id that
// finds nothing does not end the search: the release may have been stored from the other catalogue
// or without ids.
std::optional<QString> CatalogueAdditions::findRelease(const MetadataRelease &release, const QString &artistLine)
{
    const QString releases = ReleasesTable::name();
    if (release.discogsMasterId) {
        if (auto id = CatalogueIdLookup::of(_c).find(_c, releases, QStringLiteral("discogs_master_id"), *release.discogsMasterId))
            return id;
    }
    if (release.mbReleaseGroupId) {
        if (auto id = CatalogueIdLookup::of(_c).find(_c, releases, QStringLiteral("mb_release_group_id"), *release.mbReleaseGroupId))
            return id;
    }
    const QString title = normalizeText(release.title);
    // A title that folds to nothing would match every other such title by the same artist, so no
    // match is reported and a new release is created.
    if (title.isEmpty())
        return std::nullopt;
    // Folded with the same functions createRelease uses to fill title_norm and artist_norm. The
    // two must stay alike, or stored releases are no longer found.
    const QString artist = normalizeName(artistLine);
    if (!artist.isEmpty())
        return firstId(_c, QStringLiteral("SELECT id FROM releases WHERE deleted = 0 AND title_norm = ? AND artist_norm = ? LIMIT 1"),
                       {title, artist});
    // An artist line that folds to nothing (a non-Latin name, or no artist at all) only matches
    // the same line as written; otherwise every such artist's album of the same title would merge.
    return firstId(_c,
                   QStringLiteral("SELECT id FROM releases WHERE deleted = 0 AND title_norm = ? AND artist_norm = '' "
                                  "AND artist_display = ? LIMIT 1"),
                   {title, artistLine});
}

QString CatalogueAdditions::findOrCreateRelease(const MetadataRelease &release)
{
    const std::optional<QString> found = findRelease(release, release.artistDisplay());
    if (!found)
        return createRelease(release);
    const ReleaseRow stored = *_c.selectRow<ReleasesTable>(QStringLiteral("WHERE id = ?"), {*found});
    // Slots left unset are absent and leave their columns alone, so this record writes just the id
    // and the filled gaps.
    ReleasesCompanion gaps;
    gaps.id = stored.id;
    bool any = false;
    if (!stored.discogsMasterId && release.discogsMasterId) {
        gaps.discogsMasterId = release.discogsMasterId;
        any = true;
    }
    if (!stored.mbReleaseGroupId && release.mbReleaseGroupId) {
        gaps.mbReleaseGroupId = release.mbReleaseGroupId;
        any = true;
    }
    // Only a stated original year fills this gap. The edition's own year, which createRelease
    // accepts as a fallback, may be that of a later reissue.
    if (!stored.originalYear && release.originalYear) {
        gaps.originalYear = widened(release.originalYear);
        any = true;
    }
    // Without a gap to fill nothing is written, so adding another copy does not touch the release
    // row.
    if (any)
        _t.upsert(gaps);
    return stored.id;
}

QString CatalogueAdditions::createRelease(const MetadataRelease &release)
{
    const QString artistLine = release.artistDisplay();
    ReleasesCompanion row = ReleasesCompanion::insert(newId(), 0, 0, release.title);
    row.titleNorm = normalizeText(release.title);
    row.artistDisplay = artistLine;
    row.artistNorm = normalizeName(artistLine);
    // With no original year the edition's year stands in: year 1987 alone stores 1987, while
    // original year 1975 and year 1987 store 1975.
    row.originalYear = widened(release.originalYear ? release.originalYear : release.year);
    row.genres = release.genres;
    row.styles = release.styles;
    row.discogsMasterId = release.discogsMasterId;
    row.mbReleaseGroupId = release.mbReleaseGroupId;
    _t.upsert(row);
    // The links carry the release's id, so they follow the release row.
    setReleaseArtists(row.id.value(), release.artists);
    return row.id.value();
}

// Replaces the whole artist list: live links are soft-deleted and new ones are written under new
// ids, even for an artist who stays.
void CatalogueAdditions::setReleaseArtists(const QString &releaseId, const QList<ArtistCredit> &credits)
{
    for (const SqlRow &row : _c.select(QStringLiteral("SELECT id FROM release_artists WHERE release_id = ? AND deleted = 0"), {releaseId}))
        _t.softDelete(ReleaseArtistsTable::name(), row.at(0).toString());
    for (int i = 0; i < credits.size(); ++i) {
        const QString artistId = findOrCreateArtist(credits.at(i));
        ReleaseArtistsCompanion link = ReleaseArtistsCompanion::insert(newId(), 0, 0, releaseId, artistId);
        // The credit's place in the list becomes its position, and together with the join phrases
        // this keeps the artist line in its credited order.
        link.position = qint64(i);
        link.joinPhrase = credits.at(i).joinPhrase;
        _t.upsert(link);
    }
}

// Same order of trust as findRelease: Discogs id, MusicBrainz id, then name. The name step also
// runs for a credit whose ids matched nothing, which lets findOrCreateArtist add those ids to an
// artist stored without them.
std::optional<ArtistRow> CatalogueAdditions::findArtist(const ArtistCredit &credit)
{
    const QString artists = ArtistsTable::name();
    // Turns the id a lookup found into its full row; no id gives no row, and the search goes on.
    const auto byId = [this](const std::optional<QString> &id) {
        return id ? _c.selectRow<ArtistsTable>(QStringLiteral("WHERE id = ?"), {*id}) : std::nullopt;
    };
    if (credit.discogsId) {
        if (auto row = byId(CatalogueIdLookup::of(_c).find(_c, artists, QStringLiteral("discogs_id"), *credit.discogsId)))
            return row;
    }
    if (credit.mbid) {
        if (auto row = byId(CatalogueIdLookup::of(_c).find(_c, artists, QStringLiteral("mbid"), *credit.mbid)))
            return row;
    }
    const QString norm = normalizeName(credit.name);
    if (!norm.isEmpty())
        return _c.selectRow<ArtistsTable>(QStringLiteral("WHERE deleted = 0 AND name_norm = ? LIMIT 1"), {norm});
    // Names that fold to nothing (most non-Latin names) are told apart by how they are written;
    // looked up by the empty key they would all become one artist.
    return _c.selectRow<ArtistsTable>(QStringLiteral("WHERE deleted = 0 AND name_norm = '' AND name = ? LIMIT 1"), {credit.name});
}

QString CatalogueAdditions::findOrCreateArtist(const ArtistCredit &credit)
{
    const std::optional<ArtistRow> found = findArtist(credit);
    if (!found) {
        ArtistsCompanion row = ArtistsCompanion::insert(newId(), 0, 0, credit.name);
        // Must be folded as findArtist folds the name, or the next credit of this artist would
        // create a second row.
        row.nameNorm = normalizeName(credit.name);
        row.sortName = credit.sortName;
        row.discogsId = credit.discogsId;
        row.mbid = credit.mbid;
        _t.upsert(row);
        return row.id.value();
    }
    // The stored name and any stored ids stay; the credit only supplies what is missing. A
    // differing Discogs id, for example, is ignored.
    ArtistsCompanion gaps;
    gaps.id = found->id;
    bool any = false;
    if (!found->discogsId && credit.discogsId) {
        gaps.discogsId = credit.discogsId;
        any = true;
    }
    if (!found->mbid && credit.mbid) {
        gaps.mbid = credit.mbid;
        any = true;
    }
    if (!found->sortName && credit.sortName) {
        gaps.sortName = credit.sortName;
        any = true;
    }
    if (any)
        _t.upsert(gaps);
    return found->id;
}

// Matches old and new tracks by place in the list, not by title, and reuses the row ids. With
// three stored tracks and two given, the first two rows are overwritten and the third is
// soft-deleted.
void CatalogueAdditions::replaceTracks(const QString &editionId, const QList<TrackInfo> &tracks)
{
    const QList<TrackRow> existing =
        _c.selectRows<TracksTable>(QStringLiteral("WHERE edition_id = ? AND deleted = 0 ORDER BY sort_index"), {editionId});
    for (int i = 0; i < tracks.size(); ++i) {
        const TrackInfo &track = tracks.at(i);
        TracksCompanion row;
        if (i < existing.size()) {
            row.id = existing.at(i).id;
        } else {
            // Only a new row gets time values here; on a reused row they stay absent, so this
            // record does not reset its creation time.
            row.id = newId();
            row.createdAt = qint64(0);
            row.updatedAt = qint64(0);
        }
        row.editionId = editionId;
        row.sortIndex = qint64(i);
        row.position = track.position;
        row.title = track.title;
        row.artist = track.artist;
        // An unknown duration is a present null, which clears the old track's duration on a reused
        // row instead of leaving it behind.
        row.durationSec = widened(track.durationSec);
        _t.upsert(row);
    }
    for (qsizetype i = tracks.size(); i < existing.size(); ++i)
        _t.softDelete(TracksTable::name(), existing.at(i).id);
}

QString CatalogueAdditions::addCopy(const QString &editionId, const CopyDraft &draft)
{
    CopiesCompanion row = copyColumns(newId(), draft);
    row.editionId = editionId;
    // The draft's date added becomes the creation time; without one it is 0, as for the other new
    // rows here.
    row.createdAt = millis(draft.dateAdded).value_or(0);
    row.updatedAt = qint64(0);
    _t.upsert(row);
    // Runs after the copy is written, so that the new copy can be part of the arrangement of its
    // compartment.
    _positions.arrange(_t, {draft.compartmentId});
    return row.id.value();
}

QString CatalogueAdditions::addImage(const QString &editionId, const StoredImage &image, int sortOrder)
{
    ImagesCompanion row = ImagesCompanion::insert(newId(), 0, 0, QStringLiteral("edition"), editionId, image.hash);
    row.kind = storedCode(image.kind);
    row.width = qint64(image.width);
    row.height = qint64(image.height);
    row.source = storedCode(image.source);
    row.sortOrder = qint64(sortOrder);
    _t.upsert(row);
    // Features belong to the picture's hash, not to this image row. Another edition may already
    // use the same picture, hence an insert or update. It goes straight to the connection, not
    // through the sync transaction's upsert.
    ImageFeaturesCompanion features = ImageFeaturesCompanion::insert(image.hash);
    features.dhash = std::optional<qint64>(image.dhash);
    _c.insertOrUpdate(features);
    return row.id.value();
}

// Maps the metadata to an edition row. Values the metadata lacks are written as NULL and not left
// absent, so using this on an existing edition clears those columns. The time columns are set only
// when isNew is true.
EditionsCompanion CatalogueAdditions::editionCompanion(const QString &editionId, const QString &releaseId,
                                                       const MetadataRelease &release, bool isNew)
{
    EditionsCompanion row;
    row.id = editionId;
    row.releaseId = releaseId;
    row.mediaType = storedCode(release.mediaType);
    row.format = storedCode(release.format);
    row.discCount = qint64(release.discCount);
    row.formatDetails = release.formatDetails;
    row.year = widened(release.year);
    row.label = release.label;
    row.catalogNumber = release.catalogNumber;
    // The number is kept as written and also in normalised form; without a number both columns are
    // NULL.
    row.catalogNumberNorm = release.catalogNumber ? normalizeCatalogNumber(*release.catalogNumber) : std::nullopt;
    row.country = release.country;
    row.barcode = release.barcode;
    row.barcodeNorm = release.barcode ? normalizeBarcode(*release.barcode) : std::nullopt;
    row.discogsReleaseId = release.discogsReleaseId;
    row.mbReleaseId = release.mbReleaseId;
    row.discogsUrl = release.pageUrl;
    row.totalDurationSec = widened(release.totalDurationSec());
    row.notes = release.notes;
    if (isNew) {
        row.createdAt = qint64(0);
        row.updatedAt = qint64(0);
    }
    return row;
}

// Holds just what the draft decides. The edition id and the times stay absent, so a caller
// inserting a new copy must add them, as addCopy does.
CopiesCompanion CatalogueAdditions::copyColumns(const QString &copyId, const CopyDraft &draft)
{
    CopiesCompanion row;
    row.id = copyId;
    row.mediaCondition = codeOf(draft.mediaCondition);
    row.sleeveCondition = codeOf(draft.sleeveCondition);
    row.purchaseDate = millis(draft.purchaseDate);
    row.purchasePrice = draft.purchasePrice;
    row.currency = draft.currency;
    row.seller = draft.seller;
    row.rating = widened(draft.rating);
    row.notes = draft.notes;
    row.compartmentId = draft.compartmentId;
    row.position = widened(draft.position);
    return row;
}

} // namespace quorvale
