/*
 * Assembles what is shown of one edition from several queries on one connection. detail() loads
 * the edition and its release, and the release's id then leads to the credits, the shared images
 * and the sibling editions; each copy goes through locationOf(), which asks placeInCompartment()
 * for its place. credits() and market() stand apart from that path.
 */
#include "data/repositories/edition_detail.h"

#include "data/db/database_connection.h"
#include "data/repositories/row_values.h"

namespace quorvale {

MediaType EditionDetail::mediaType() const
{
    return parseEnum<MediaType>(edition.mediaType);
}

ReleaseFormat EditionDetail::format() const
{
    return parseReleaseFormat(edition.format, mediaType());
}

std::optional<ImageRow> EditionDetail::frontImage() const
{
    std::optional<ImageRow> best;
    for (const ImageRow &image : images) {
        // The strict comparison keeps the earlier image on a tie: front images with orders 2, 1, 1
        // give the second. detail() lists images by order and creation time, so the older one
        // wins.
        if (image.kind == QLatin1String("front") && (!best || image.sortOrder < best->sortOrder))
            best = image;
    }
    if (!best && !images.isEmpty())
        best = images.first();
    return best;
}

std::optional<MarketPrice> EditionMarketPrice::market(const EditionRow &edition)
{
    // The check time alone decides: an edition checked without an offer count still gives a
    // result, with that count none rather than 0.
    if (!edition.marketCheckedAt)
        return std::nullopt;
    MarketPrice price;
    price.price = edition.marketPrice;
    price.condition = edition.marketCondition;
    price.lowest = edition.marketLowest;
    price.numForSale = edition.marketForSale ? std::optional<int>(int(*edition.marketForSale)) : std::nullopt;
    price.currency = edition.marketCurrency.value_or(QStringLiteral("EUR"));
    price.checkedAt = QDateTime::fromMSecsSinceEpoch(*edition.marketCheckedAt);
    price.releaseId = edition.discogsReleaseId;
    return price;
}

const QSet<QString> &EditionDetailReads::tables()
{
    // Has to name each table that detail() and its helpers query, including those reached through
    // locationOf(); a change in a table left out would not reload the detail.
    static const QSet<QString> names{
        QStringLiteral("editions"), QStringLiteral("releases"), QStringLiteral("tracks"),
        QStringLiteral("copies"),   QStringLiteral("images"),   QStringLiteral("compartments"),
        QStringLiteral("shelves"),  QStringLiteral("artists"),  QStringLiteral("release_artists")};
    return names;
}

std::optional<EditionDetail> EditionDetailReads::detail(DatabaseConnection &c, const QString &editionId)
{
    const std::optional<EditionRow> edition = c.selectRow<EditionsTable>(QStringLiteral("WHERE id = ?"), {editionId});
    if (!edition || edition->deleted)
        return std::nullopt;
    EditionDetail detail;
    detail.edition = *edition;
    std::optional<ReleaseRow> release = c.selectRow<ReleasesTable>(QStringLiteral("WHERE id = ?"), {edition->releaseId});
    if (!release) {
        // A release that has not arrived from another device yet (or was received damaged) leaves the
        // edition readable, under an untitled release.
        release.emplace();
        // The id is enough for the queries below, so credits, images and sibling editions can
        // still be found.
        release->id = edition->releaseId;
    }
    detail.release = *release;

    const SqlRows credited = c.select(QStringLiteral("SELECT a.* FROM release_artists ra JOIN artists a ON a.id = ra.artist_id "
                                                     "WHERE ra.release_id = ? AND ra.deleted = 0 ORDER BY ra.position"),
                                      {release->id});
    for (const SqlRow &row : credited) {
        ArtistRow artist = ArtistsTable::map(row);
        if (!artist.deleted)
            detail.artists.append(std::move(artist));
    }
    detail.tracks = c.selectRows<TracksTable>(QStringLiteral("WHERE edition_id = ? AND deleted = 0 ORDER BY sort_index"), {editionId});
    // Each copy with a compartment costs up to two further queries, the second reading the whole
    // compartment to count the copy's place.
    for (const CopyRow &copy : c.selectRows<CopiesTable>(QStringLiteral("WHERE edition_id = ? AND deleted = 0 ORDER BY created_at"), {editionId}))
        detail.copies.append({copy, locationOf(c, copy.compartmentId, copy.id)});
    detail.images = c.selectRows<ImagesTable>(
        QStringLiteral("WHERE (owner_id = ? OR owner_id = ?) AND deleted = 0 ORDER BY sort_order, created_at"), {editionId, release->id});

    // An edition with three live copies comes out of the join three times; DISTINCT lists it once.
    // There is no ORDER BY, so callers cannot rely on the order.
    const SqlRows others = c.select(QStringLiteral("SELECT DISTINCT e.id FROM editions e JOIN copies c ON c.edition_id = e.id AND c.deleted = 0 "
                                                   "WHERE e.release_id = ? AND e.id != ? AND e.deleted = 0"),
                                    {release->id, editionId});
    for (const SqlRow &row : others) {
        if (auto other = c.selectRow<EditionsTable>(QStringLiteral("WHERE id = ?"), {row.at(0)}))
            detail.otherEditions.append(*other);
    }
    return detail;
}

QList<ArtistCredit> EditionDetailReads::credits(DatabaseConnection &c, const QString &releaseId)
{
    const SqlRows rows = c.select(QStringLiteral("SELECT a.name, a.sort_name, ra.join_phrase, a.discogs_id, a.mbid FROM release_artists ra "
                                                 "JOIN artists a ON a.id = ra.artist_id AND a.deleted = 0 "
                                                 "WHERE ra.release_id = ? AND ra.deleted = 0 ORDER BY ra.position"),
                                  {releaseId});
    QList<ArtistCredit> credits;
    using namespace rowvalue;
    for (const SqlRow &row : rows)
        credits.append({text(row, "name"), optionalText(row, "sort_name"), optionalText(row, "join_phrase"),
                        optionalInteger(row, "discogs_id"), optionalText(row, "mbid")});
    return credits;
}

std::optional<LocationInfo> EditionDetailReads::locationOf(DatabaseConnection &c, const std::optional<QString> &compartmentId,
                                                          const QString &copyId)
{
    if (!compartmentId)
        return std::nullopt;
    // Both tables have an id and a name, hence the aliases. A deleted compartment or shelf gives
    // no row, and the copy then counts as standing nowhere although its compartment id stays
    // stored.
    const std::optional<SqlRow> row = c.selectOne(
        QStringLiteral("SELECT k.id AS kid, k.name AS kname, s.id AS sid, s.name AS sname, s.color FROM compartments k "
                       "JOIN shelves s ON s.id = k.shelf_id WHERE k.id = ? AND k.deleted = 0 AND s.deleted = 0"),
        {*compartmentId});
    if (!row)
        return std::nullopt;
    using namespace rowvalue;
    LocationInfo location;
    location.shelfId = text(*row, "sid");
    location.shelfName = text(*row, "sname");
    location.compartmentName = text(*row, "kname");
    location.shelfColor = quint32(integer(*row, "color"));
    location.position = placeInCompartment(c, *compartmentId, copyId);
    return location;
}

std::optional<int> EditionDetailReads::placeInCompartment(DatabaseConnection &c, const QString &compartmentId, const QString &copyId)
{
    // SQLite sorts nulls first, so "position IS NULL" (0 or 1) leads the order to put stored
    // positions ahead. The id at the end settles remaining ties, which keeps places stable between
    // reads.
    const SqlRows rows = c.select(
        QStringLiteral("SELECT c.id FROM copies c JOIN editions e ON e.id = c.edition_id AND e.deleted = 0 "
                       "JOIN releases r ON r.id = e.release_id AND r.deleted = 0 WHERE c.deleted = 0 AND c.compartment_id = ? "
                       "ORDER BY c.position IS NULL, c.position, r.artist_norm, COALESCE(r.original_year, e.year), r.title_norm, "
                       "c.created_at, c.id"),
        {compartmentId});
    for (int i = 0; i < rows.size(); ++i) {
        // Counts rows instead of returning the stored position: copies stored at 2 and 5, followed
        // by one without, are shown at 1, 2 and 3.
        if (rows.at(i).at(0).toString() == copyId)
            return i + 1;
    }
    // Also reached when the copy's release row is missing or deleted, since the joins drop it; the
    // location then has names but no position.
    return std::nullopt;
}

} // namespace quorvale
