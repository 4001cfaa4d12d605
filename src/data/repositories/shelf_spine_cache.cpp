/*
 * Answers what stands in each compartment from memory, so that a write costs a reread of a few
 * compartments instead of the whole collection. rowChanged reduces each changed row to a
 * compartment id, an owner id or a colour flag, and update turns the owners into compartments and
 * rereads just those. When too many are touched, update declines and load reads everything. Cover
 * colours are held apart from the contents, and paint joins the two, so it has to run after either
 * side changes.
 */
#include "data/repositories/shelf_spine_cache.h"

#include "data/db/column_codec.h"
#include "data/db/database_connection.h"
#include "data/db/string_list_converter.h"
#include "data/repositories/cover_hash_sql.h"

#include <utility>

namespace quorvale {

namespace {

const QString copiesTable = QStringLiteral("copies");
const QString editionsTable = QStringLiteral("editions");
const QString releasesTable = QStringLiteral("releases");
const QString imagesTable = QStringLiteral("images");
const QString featuresTable = QStringLiteral("image_features");

// The columns a compartment's contents are read from, per table; the key comes first. A change
// that leaves them all as they were changes no compartment.
const QHash<QString, QStringList> &followed()
{
    // The order inside each list matters, because rowChanged takes the first value as the key. For
    // copies that is the compartment rather than the copy, and for images the owner.
    static const QHash<QString, QStringList> columns{
        {copiesTable, {"compartment_id", "id", "edition_id", "deleted", "position", "created_at"}},
        {editionsTable, {"id", "release_id", "deleted", "media_type", "format", "disc_count", "year"}},
        {releasesTable, {"id", "deleted", "artist_norm", "title_norm", "original_year"}},
        {imagesTable, {"owner_id", "deleted", "kind", "sort_order", "hash"}},
        {featuresTable, {"hash", "color"}},
    };
    return columns;
}

// %1 narrows the copies read to some compartments (or is empty).
const QString countsSql = QStringLiteral(
    "SELECT c.compartment_id AS cid, SUM(CASE WHEN e.media_type = 'vinyl' THEN 1 ELSE 0 END) AS vinyl, "
    "SUM(CASE WHEN e.media_type = 'cd' THEN 1 ELSE 0 END) AS cd "
    "FROM copies c JOIN editions e ON e.id = c.edition_id AND e.deleted = 0 "
    "WHERE c.deleted = 0 AND c.compartment_id IS NOT NULL %1 GROUP BY c.compartment_id");

// The join to live releases is missing from countsSql, so a copy whose release is deleted is
// counted but gets no spine. Copies without a position sort after the numbered ones, and the
// closing id makes the order repeatable when everything else ties.
const QString spinesSql = QStringLiteral(
    "SELECT c.id AS copy_id, c.compartment_id AS cid, e.media_type, e.format, e.disc_count, ")
    + coverHashSql + QStringLiteral(" "
    "FROM copies c JOIN editions e ON e.id = c.edition_id AND e.deleted = 0 "
    "JOIN releases r ON r.id = e.release_id AND r.deleted = 0 "
    "WHERE c.deleted = 0 AND c.compartment_id IS NOT NULL %1 "
    "ORDER BY c.compartment_id, c.position IS NULL, c.position, r.artist_norm, COALESCE(r.original_year, e.year), "
    "r.title_norm, c.created_at, c.id");

// The ids travel as one JSON text in a single parameter, so the statement stays the same for one
// compartment or sixty.
const QString inCompartments = QStringLiteral("AND c.compartment_id IN (SELECT value FROM json_each(?))");

// Where the copies of these editions, or of the editions of these releases, stand.
const QString compartmentsOfOwners = QStringLiteral(
    "SELECT DISTINCT c.compartment_id FROM copies c WHERE c.compartment_id IS NOT NULL AND "
    "(c.edition_id IN (SELECT value FROM json_each(?1)) OR "
    "c.edition_id IN (SELECT e.id FROM editions e WHERE e.release_id IN (SELECT value FROM json_each(?1))))");

// Skips a missing side of the change and a NULL key, so a copy without a compartment names none.
void addKey(QSet<QString> &into, const QVariantList *row)
{
    if (row && !row->at(0).isNull())
        into.insert(row->at(0).toString());
}

} // namespace

void ShelfSpineChanges::unite(const ShelfSpineChanges &other)
{
    compartments.unite(other.compartments);
    owners.unite(other.owners);
    colours = colours || other.colours;
}

ShelfSpineCache &ShelfSpineCache::of(DatabaseConnection &c)
{
    return keptBeside<ShelfSpineCache>(c);
}

// Runs the counts and the spines as two queries and merges them by compartment id. A compartment
// in which neither finds a copy has no entry in the result, which update relies on to notice that
// it became empty. The spines come back without colours until paint is called.
QHash<QString, ShelfSpineCache::Contents> ShelfSpineCache::read(DatabaseConnection &c,
                                                                const std::optional<QSet<QString>> &compartmentIds)
{
    QHash<QString, Contents> read;
    const QString filter = compartmentIds ? inCompartments : QString();
    QVariantList args;
    if (compartmentIds)
        args.append(StringListConverter::toSql(compartmentIds->values()));
    for (const SqlRow &row : c.select(countsSql.arg(filter), args)) {
        Contents &contents = read[row.value(QStringLiteral("cid")).toString()];
        contents.vinyl = int(row.value(QStringLiteral("vinyl")).toLongLong());
        contents.cd = int(row.value(QStringLiteral("cd")).toLongLong());
    }
    for (const SqlRow &row : c.select(spinesSql.arg(filter), args)) {
        Spine spine;
        spine.copyId = row.value(QStringLiteral("copy_id")).toString();
        spine.mediaType = parseEnum<MediaType>(row.value(QStringLiteral("media_type")).toString());
        // The format is parsed in the light of the media type, so the media type has to be set
        // first.
        spine.format = parseReleaseFormat(row.value(QStringLiteral("format")).toString(), spine.mediaType);
        spine.discCount = int(row.value(QStringLiteral("disc_count")).toLongLong());
        Contents &contents = read[row.value(QStringLiteral("cid")).toString()];
        // Spine and cover hash are appended together, in query order, so index i means the same
        // copy in both lists; paint depends on that.
        contents.spines.append(spine);
        contents.coverHashes.append(row.value(QStringLiteral("cover_hash")).toString());
    }
    return read;
}

QHash<QString, QStringList> ShelfSpineCache::followedColumns() const
{
    return followed();
}

// An insert or a delete brings only one of the two rows and so passes the equality check. When
// both are there, both keys count: a copy moved from A to B names A through the old row and B
// through the new one.
void ShelfSpineCache::rowChanged(const QString &table, const QVariantList *before, const QVariantList *after)
{
    if (before && after && *before == *after)
        return;
    ShelfSpineChanges changed;
    if (table == copiesTable) {
        addKey(changed.compartments, before);
        addKey(changed.compartments, after);
    } else if (table == featuresTable) {
        // A colour belongs to a cover hash, not to a compartment, so no key is kept and update
        // repaints everything.
        changed.colours = true;
    } else {
        // An edition or release by its id, an image by its owner: both are found as owners.
        addKey(changed.owners, before);
        addKey(changed.owners, after);
    }
    note(changed);
}

bool ShelfSpineCache::update(DatabaseConnection &c, const ShelfSpineChanges &changes)
{
    QSet<QString> compartments = changes.compartments;
    // The query looks the owners up in the database as it is now. A copy that moved in the same
    // batch has already named its old compartment through its own row.
    compartments.unite(c.selectTexts(compartmentsOfOwners, changes.owners));
    // Tested before anything is modified, so a refusal leaves the cache as it was. With a limit of
    // 64, 64 compartments are still reread and 65 are not.
    if (compartments.size() > rereadLimit)
        return false;
    // The new colours must be in place before the reread compartments are painted below.
    if (changes.colours)
        readColours(c);
    QHash<QString, Contents> fresh = compartments.isEmpty() ? QHash<QString, Contents>() : read(c, compartments);
    for (const QString &id : std::as_const(compartments)) {
        auto found = fresh.find(id);
        // No entry means that no live copy stands there any more; without the removal the old
        // spines would stay visible.
        if (found == fresh.end()) {
            _contents.remove(id);
            continue;
        }
        paint(*found);
        _contents.insert(id, std::move(*found));
    }
    // Compartments that were not reread may show the same covers, so a colour change goes through
    // all of them.
    if (changes.colours) {
        for (Contents &contents : _contents)
            paint(contents);
    }
    return true;
}

void ShelfSpineCache::load(DatabaseConnection &c)
{
    readColours(c);
    _contents = read(c);
    for (Contents &contents : _contents)
        paint(contents);
}

// Rebuilds the map from scratch, so hashes that lost their colour disappear. NULL colours are left
// out, which makes a missing entry the one sign of an unknown colour.
void ShelfSpineCache::readColours(DatabaseConnection &c)
{
    _colours.clear();
    for (const SqlRow &row : c.select(QStringLiteral("SELECT hash, color FROM image_features WHERE color IS NOT NULL")))
        _colours.insert(row.at(0).toString(), row.at(1).toLongLong());
}

void ShelfSpineCache::paint(Contents &contents) const
{
    for (qsizetype i = 0; i < contents.spines.size(); ++i) {
        const auto colour = _colours.constFind(contents.coverHashes.at(i));
        const std::optional<qint64> wanted = colour == _colours.cend() ? std::nullopt : std::optional<qint64>(*colour);
        // The comparison avoids needless writes: the non-const operator[] detaches a list that is
        // shared with a copy handed out earlier, while at() does not.
        if (contents.spines.at(i).color != wanted)
            contents.spines[i].color = wanted;
    }
}

} // namespace quorvale
