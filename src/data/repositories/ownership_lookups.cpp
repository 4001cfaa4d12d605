/*
 * Answers which search hits and editions are owned, which ones a refresh should try, and which
 * image hashes are still referenced. For search hits, ownershipOf tries an exact edition match
 * first, then an album match, and both go through firstEdition, which ORs the collected conditions
 * and requires a live edition with a live copy. The findOwned methods share ownedEditionsWhere,
 * which narrows down to ids first and then loads full rows. No state is kept between calls, so an
 * answer reflects the database at the moment of its query.
 */
#include "data/repositories/ownership_lookups.h"

#include "core/normalize.h"
#include "data/db/database_connection.h"
#include "data/repositories/place_label.h"
#include "data/repositories/row_values.h"

#include <QSet>

#include <stdexcept>

namespace quorvale {

namespace {

// Follows a parenthesised condition and relies on the edition table having the alias e. EXISTS
// keeps an edition with several copies from appearing several times. LIMIT 1 has no ORDER BY, so
// when several owned editions match, which one is returned is not defined.
const QString kOwned = QStringLiteral(" AND EXISTS (SELECT 1 FROM copies c WHERE c.edition_id = e.id AND c.deleted = 0) "
                                      "AND e.deleted = 0 LIMIT 1");

// Whole-string conversion: "123" gives 123, while "12a", an empty text or a number beyond 64 bits
// gives none, so the caller can leave the condition out instead of searching for 0.
std::optional<qint64> integerId(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The head must end in WHERE, and the values must stand in the order of the question marks across
// the terms.
std::optional<QString> firstEdition(DatabaseConnection &c, const QString &head, const QStringList &terms, const QVariantList &values)
{
    // Without this check the statement would contain empty parentheses, which is not valid SQL. No
    // usable identifier therefore means no match.
    if (terms.isEmpty())
        return std::nullopt;
    // The parentheses matter because AND binds tighter than OR: without them the ownership test
    // would apply to the last term only, and the earlier terms would match unowned editions.
    const QVariant id = c.selectValue(head + u'(' + terms.join(QStringLiteral(" OR ")) + u')' + kOwned, values);
    return id.isNull() ? std::nullopt : std::optional<QString>(id.toString());
}

} // namespace

// Runs up to three queries per candidate: exact match, album match, then the details of the
// edition found. An exact match ends the search, so an album match is reported only where the very
// edition is not owned. Two candidates with the same key share one entry, and the later one
// replaces the earlier.
QHash<QString, Ownership> OwnershipLookups::ownershipOf(DatabaseConnection &c, const QList<MetadataCandidate> &candidates)
{
    QHash<QString, Ownership> answers;
    for (const MetadataCandidate &candidate : candidates) {
        if (const std::optional<QString> exact = ownedEditionFor(c, candidate))
            answers.insert(candidate.key(), ownership(c, *exact, true));
        else if (const std::optional<QString> album = ownedAlbumEditionFor(c, candidate))
            answers.insert(candidate.key(), ownership(c, *album, false));
    }
    return answers;
}

// Collects whatever identifies this very pressing: the release id of the candidate's own source
// and its barcodes. One hit among them is enough, so a candidate from one source can still match
// an edition stored with an id from another through a shared barcode.
std::optional<QString> OwnershipLookups::ownedEditionFor(DatabaseConnection &c, const MetadataCandidate &candidate)
{
    QStringList terms;
    QVariantList values;
    if (candidate.source == MetadataSource::discogs) {
        // The Discogs id is compared as an integer, so an id that is not a number adds no
        // condition. The barcodes below can still match.
        if (const std::optional<qint64> id = integerId(candidate.id)) {
            terms.append(QStringLiteral("e.discogs_release_id = ?"));
            values.append(*id);
        }
    } else if (candidate.source == MetadataSource::musicBrainz) {
        terms.append(QStringLiteral("e.mb_release_id = ?"));
        values.append(candidate.id);
    }
    QSet<QString> seen;
    for (const QString &barcode : candidate.barcodes) {
        const std::optional<QString> norm = normalizeBarcode(barcode);
        // Different spellings can normalise to the same barcode. Skipping repeats keeps the
        // statement short, and barcodes without a normal form are left out.
        if (!norm || seen.contains(*norm))
            continue;
        seen.insert(*norm);
        terms.append(QStringLiteral("e.barcode_norm = ?"));
        values.append(*norm);
    }
    return firstEdition(c, QStringLiteral("SELECT e.id FROM editions e WHERE "), terms, values);
}

// Matches at album level, through the release instead of the edition: either the source's master
// or release group id, or title and artist together. The two are alternatives, so an album stored
// without a master id is still found by its names.
std::optional<QString> OwnershipLookups::ownedAlbumEditionFor(DatabaseConnection &c, const MetadataCandidate &candidate)
{
    QStringList terms;
    QVariantList values;
    if (candidate.masterId && !candidate.masterId->isEmpty()) {
        if (candidate.source == MetadataSource::discogs) {
            if (const std::optional<qint64> id = integerId(*candidate.masterId)) {
                terms.append(QStringLiteral("r.discogs_master_id = ?"));
                values.append(*id);
            }
        } else if (candidate.source == MetadataSource::musicBrainz) {
            terms.append(QStringLiteral("r.mb_release_group_id = ?"));
            values.append(*candidate.masterId);
        }
    }
    const QString title = normalizeText(candidate.title);
    // An empty normalised title would match releases whose title also normalises to nothing, so
    // the name comparison is dropped then. The artist has no such check and may be empty.
    if (!title.isEmpty()) {
        terms.append(QStringLiteral("(r.title_norm = ? AND r.artist_norm = ?)"));
        // The order follows the question marks in the term above: title first, then artist. Both
        // are folded the same way as the stored title_norm and artist_norm have to be for equality
        // to work.
        values << title << normalizeName(candidate.artist);
    }
    return firstEdition(c, QStringLiteral("SELECT e.id FROM editions e JOIN releases r ON r.id = e.release_id AND r.deleted = 0 WHERE "),
                        terms, values);
}

// Loads the details for an edition already found to be owned. Copies are counted through the join,
// while the location comes from a subquery that takes one copy in a live compartment on a live
// shelf. If no copy has such a place, the location is NULL even though the count is above zero.
Ownership OwnershipLookups::ownership(DatabaseConnection &c, const QString &editionId, bool exact)
{
    // GROUP BY is what makes an edition without live copies return no row: an aggregate without it
    // would return one row with a count of 0, and the check below would not fire. char(31) is the
    // separator locationLabel splits at.
    const std::optional<SqlRow> row = c.selectOne(
        QStringLiteral("SELECT e.media_type, COUNT(c.id) AS copies, (SELECT s.name || char(31) || k.name FROM copies c2 "
                       "JOIN compartments k ON k.id = c2.compartment_id AND k.deleted = 0 JOIN shelves s ON s.id = k.shelf_id "
                       "AND s.deleted = 0 WHERE c2.edition_id = e.id AND c2.deleted = 0 LIMIT 1) AS location FROM editions e "
                       "JOIN copies c ON c.edition_id = e.id AND c.deleted = 0 WHERE e.id = ? GROUP BY e.id"),
        {editionId});
    if (!row)
        throw std::runtime_error(("Edition " + editionId + " is no longer owned").toStdString());
    using namespace rowvalue;
    return Ownership{exact, int(integer(*row, "copies")), parseEnum<MediaType>(text(*row, "media_type")),
                     locationLabel(optionalText(*row, "location"))};
}

// The condition is pasted in after AND, so one containing OR has to bring its own parentheses. It
// may refer to e, c and r, and its question marks are filled from values in order.
QList<EditionRow> OwnershipLookups::ownedEditionsWhere(DatabaseConnection &c, const QString &condition, const QVariantList &values)
{
    // The join gives one row per live copy; DISTINCT reduces an edition with three copies to one
    // id.
    const SqlRows ids = c.select(QStringLiteral("SELECT DISTINCT e.id FROM editions e JOIN copies c ON c.edition_id = e.id AND c.deleted = 0 "
                                                "JOIN releases r ON r.id = e.release_id AND r.deleted = 0 WHERE e.deleted = 0 AND ") +
                                     condition,
                                 values);
    if (ids.isEmpty())
        return {};
    QVariantList args;
    for (const SqlRow &row : ids)
        args.append(row.at(0));
    // One question mark per id, so three ids give "?,?,?". IN does not keep the order of the ids,
    // so callers get the editions in no defined order.
    const QStringList marks(args.size(), QStringLiteral("?"));
    return c.selectRows<EditionsTable>(QStringLiteral("WHERE id IN (") + marks.join(u',') + u')', args);
}

// Compares with barcode_norm directly, so the caller passes a barcode that is already normalised,
// unlike ownedEditionFor, which normalises for itself.
QList<EditionRow> OwnershipLookups::findOwnedByBarcode(DatabaseConnection &c, const QString &barcodeNorm)
{
    return ownedEditionsWhere(c, QStringLiteral("e.barcode_norm = ?"), {barcodeNorm});
}

QList<EditionRow> OwnershipLookups::findOwnedByDiscogsRelease(DatabaseConnection &c, qint64 discogsReleaseId)
{
    return ownedEditionsWhere(c, QStringLiteral("e.discogs_release_id = ?"), {discogsReleaseId});
}

QList<EditionRow> OwnershipLookups::findOwnedByMbRelease(DatabaseConnection &c, const QString &mbReleaseId)
{
    return ownedEditionsWhere(c, QStringLiteral("e.mb_release_id = ?"), {mbReleaseId});
}

QList<EditionRow> OwnershipLookups::findOwnedByCatalogNumber(DatabaseConnection &c, const QString &catalogNumberNorm)
{
    return ownedEditionsWhere(c, QStringLiteral("e.catalog_number_norm = ?"), {catalogNumberNorm});
}

// Either id is enough: with both given, an edition is returned when its release matches one of
// them.
QList<EditionRow> OwnershipLookups::findOwnedByMaster(DatabaseConnection &c, const std::optional<qint64> &discogsMasterId,
                                                      const std::optional<QString> &mbReleaseGroupId)
{
    QStringList terms;
    QVariantList values;
    if (discogsMasterId) {
        terms.append(QStringLiteral("r.discogs_master_id = ?"));
        values.append(*discogsMasterId);
    }
    if (mbReleaseGroupId) {
        terms.append(QStringLiteral("r.mb_release_group_id = ?"));
        values.append(*mbReleaseGroupId);
    }
    if (terms.isEmpty())
        return {};
    // Parenthesised because ownedEditionsWhere puts this after AND; otherwise the second id would
    // bypass the live edition test.
    return ownedEditionsWhere(c, u'(' + terms.join(QStringLiteral(" OR ")) + u')', values);
}

QList<TitleIndexEntry> OwnershipLookups::ownedTitleIndex(DatabaseConnection &c)
{
    QList<TitleIndexEntry> entries;
    const SqlRows rows = c.select(QStringLiteral(
        "SELECT DISTINCT e.id, e.release_id, r.artist_norm, r.title_norm FROM editions e JOIN releases r ON r.id = e.release_id "
        "AND r.deleted = 0 JOIN copies c ON c.edition_id = e.id AND c.deleted = 0 WHERE e.deleted = 0"));
    using namespace rowvalue;
    // The values follow the field order of TitleIndexEntry, which is alphabetical and not the
    // order of the query's columns.
    for (const SqlRow &row : rows)
        entries.append({text(row, "artist_norm"), text(row, "id"), text(row, "release_id"), text(row, "title_norm")});
    return entries;
}

// One row per edition through GROUP BY, ordered by the creation time of its oldest live copy. An
// entry in refresh_log excludes the edition whatever its outcome was, so an edition is offered
// again only once its log entry is gone.
QList<RefreshCandidate> OwnershipLookups::refreshCandidates(DatabaseConnection &c, bool includeMissingFront)
{
    // The placeholder sits inside HAVING, so the optional part widens the choice: an edition with
    // 12 tracks and no front image is returned only with includeMissingFront, one with 0 tracks in
    // both cases. A front image counts whether it belongs to the edition or to its release.
    const QString sql = QStringLiteral(
        "SELECT e.id, r.title, r.artist_display, e.discogs_release_id, e.mb_release_id, "
        "(SELECT COUNT(*) FROM tracks t WHERE t.edition_id = e.id AND t.deleted = 0) AS track_count, "
        "EXISTS (SELECT 1 FROM images i WHERE i.deleted = 0 AND i.kind = 'front' AND (i.owner_id = e.id OR i.owner_id = e.release_id)) AS has_front, "
        "MIN(c.created_at) AS added FROM editions e JOIN releases r ON r.id = e.release_id AND r.deleted = 0 "
        "JOIN copies c ON c.edition_id = e.id AND c.deleted = 0 WHERE e.deleted = 0 "
        "AND (e.discogs_release_id IS NOT NULL OR e.mb_release_id IS NOT NULL) "
        "AND NOT EXISTS (SELECT 1 FROM refresh_log l WHERE l.edition_id = e.id) GROUP BY e.id HAVING track_count = 0 %1 ORDER BY added")
                              .arg(includeMissingFront ? QStringLiteral("OR has_front = 0") : QString());
    QList<RefreshCandidate> candidates;
    using namespace rowvalue;
    for (const SqlRow &row : c.select(sql)) {
        // The last value is filled in regardless of includeMissingFront, so an edition chosen for
        // its missing tracks also tells whether its front image is missing.
        candidates.append({text(row, "id"), text(row, "title"), text(row, "artist_display"), optionalInteger(row, "discogs_release_id"),
                           optionalText(row, "mb_release_id"), integer(row, "has_front") == 0});
    }
    return candidates;
}

QStringList OwnershipLookups::referencedImageHashes(DatabaseConnection &c)
{
    QStringList hashes;
    QSet<QString> seen;
    // DISTINCT removes repeats within one query only; the seen set removes those across the two.
    // Images giving A, B and wishes giving B, C end up as A, B, C.
    for (const QString &sql : {QStringLiteral("SELECT DISTINCT hash FROM images WHERE deleted = 0"),
                               QStringLiteral("SELECT DISTINCT cover_hash AS hash FROM wishlist_items WHERE deleted = 0 AND cover_hash IS NOT NULL")}) {
        for (const SqlRow &row : c.select(sql)) {
            const QString hash = row.at(0).toString();
            if (!seen.contains(hash)) {
                seen.insert(hash);
                hashes.append(hash);
            }
        }
    }
    return hashes;
}

} // namespace quorvale
