/*
 * Keeps the sortable copies in memory, indexed by compartment, artist key, release and edition,
 * together with the genre analysis of their artists. rowChanged collects the keys of changed rows,
 * update translates them into copy ids and rereads those, and load rebuilds everything. Changes to
 * the set of copies pass through insert and remove, which keep the indexes in step and drop the
 * analysis of the artist concerned. A change of position alone is written straight into the cached
 * copy.
 */
#include "data/repositories/sortable_copy_cache.h"

#include "data/db/database_connection.h"
#include "data/db/tables.h"
#include "data/repositories/sorting_reads.h"
#include "domain/sorting/sorting_engine.h"

#include <utility>

namespace quorvale {

namespace {

// The columns a sortable copy is read from, per table; the key comes first. A change that leaves
// them all as they were changes no copy.
const QHash<QString, QStringList> &followed()
{
    // The first column of each list is what rowChanged collects. For a credit that is the release,
    // so it is filed with the releases.
    static const QHash<QString, QStringList> columns{
        {CopiesTable::name(), {"id", "edition_id", "compartment_id", "deleted", "created_at", "purchase_date", "rating", "position"}},
        {EditionsTable::name(), {"id", "release_id", "deleted", "media_type", "year", "format", "disc_count", "label", "catalog_number", "country"}},
        {ReleasesTable::name(), {"id", "title", "artist_display", "original_year", "genres", "styles", "compilation", "deleted"}},
        {ReleaseArtistsTable::name(), {"release_id", "artist_id", "position", "deleted"}},
        {ArtistsTable::name(), {"id", "sort_name", "main_genre_id", "deleted"}},
    };
    return columns;
}

// An index into the copies list in followed(); the two have to change together.
constexpr qsizetype kPositionColumn = 7; // of copies

// Every copy, live or not, of the editions, of the releases, or of the releases crediting the
// artists: a copy that is not in the cache may belong there once its edition, release or artist
// is live again.
const QString copiesOfEditions =
    QStringLiteral("SELECT id FROM copies WHERE edition_id IN (SELECT value FROM json_each(?))");
const QString copiesOfReleases = QStringLiteral(
    "SELECT c.id FROM editions e JOIN copies c ON c.edition_id = e.id "
    "WHERE e.release_id IN (SELECT value FROM json_each(?))");
const QString copiesOfArtists = QStringLiteral(
    "SELECT c.id FROM release_artists ra JOIN editions e ON e.release_id = ra.release_id "
    "JOIN copies c ON c.edition_id = e.id WHERE ra.artist_id IN (SELECT value FROM json_each(?))");

void addKey(QSet<QString> &into, const QVariantList *row, qsizetype column)
{
    if (row && !row->at(column).isNull())
        into.insert(row->at(column).toString());
}

// A key the index does not know contributes an empty set.
void unite(QSet<QString> &into, const QHash<QString, QSet<QString>> &index, const QSet<QString> &keys)
{
    for (const QString &key : keys)
        into.unite(index.value(key));
}

void addTo(QHash<QString, QSet<QString>> &index, const QString &key, const QString &id)
{
    index[key].insert(id);
}

// Drops a set once it is empty, so the index holds no keys without copies.
void removeFrom(QHash<QString, QSet<QString>> &index, const QString &key, const QString &id)
{
    const auto found = index.find(key);
    if (found == index.end())
        return;
    found->remove(id);
    if (found->isEmpty())
        index.erase(found);
}

} // namespace

void SortableCopyChanges::unite(const SortableCopyChanges &other)
{
    copies.unite(other.copies);
    editions.unite(other.editions);
    releases.unite(other.releases);
    artists.unite(other.artists);
}

bool SortableCopyChanges::isEmpty() const
{
    return copies.isEmpty() && editions.isEmpty() && releases.isEmpty() && artists.isEmpty();
}

SortableCopyCache &SortableCopyCache::of(DatabaseConnection &c)
{
    return keptBeside<SortableCopyCache>(c);
}

QHash<QString, QStringList> SortableCopyCache::followedColumns() const
{
    return followed();
}

void SortableCopyCache::rowChanged(const QString &table, const QVariantList *before, const QVariantList *after)
{
    if (before && after && *before == *after)
        return;
    // Renumbering a compartment can change many rows in nothing but their position, and this
    // branch spares all of them the reread. The id goes into takenOver() instead of through
    // note().
    if (table == CopiesTable::name() && before && after && takePosition(*before, *after)) {
        addKey(takenOver().copies, after, 0);
        return;
    }
    // Each table's key column comes first; a credit decides which artist comes first on its release.
    QSet<QString> SortableCopyChanges::*keys = &SortableCopyChanges::artists;
    if (table == CopiesTable::name())
        keys = &SortableCopyChanges::copies;
    else if (table == EditionsTable::name())
        keys = &SortableCopyChanges::editions;
    else if (table == ReleasesTable::name() || table == ReleaseArtistsTable::name())
        keys = &SortableCopyChanges::releases;
    SortableCopyChanges changed;
    // Both rows are read because the key itself may differ: a credit moved from one release to
    // another affects the copies of both.
    addKey(changed.*keys, before, 0);
    addKey(changed.*keys, after, 0);
    note(changed);
}

// Compares all other columns first and returns false before touching anything if one differs, so
// that the change takes the ordinary path. A copy that is not cached still gives true, as there is
// no entry whose position could be outdated.
bool SortableCopyCache::takePosition(const QVariantList &before, const QVariantList &after)
{
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (i != kPositionColumn && before.at(i) != after.at(i))
            return false;
    }
    const auto found = _copies.find(after.at(0).toString());
    if (found != _copies.end()) {
        const QVariant position = after.at(kPositionColumn);
        found->position = position.isNull() ? std::nullopt : std::optional<int>(int(position.toLongLong()));
    }
    return true;
}

bool SortableCopyCache::update(DatabaseConnection &c, const SortableCopyChanges &changes)
{
    const QSet<QString> ids = touchedCopies(c, changes);
    // Decided before reread starts, so returning false leaves the cached copies and indexes
    // unchanged.
    if (ids.size() > rereadLimit)
        return false;
    reread(c, ids);
    return true;
}

void SortableCopyCache::load(DatabaseConnection &c)
{
    _copies.clear();
    _byCompartment.clear();
    _byArtistKey.clear();
    _byRelease.clear();
    _byEdition.clear();
    _analysed.clear();
    // Makes the next analysedArtist call analyse the whole collection again, since the results so
    // far came from the copies just discarded.
    _analysedAll = false;
    const QList<SortableCopy> copies = SortingReads::sortableCopies(c);
    _copies.reserve(copies.size());
    for (const SortableCopy &copy : copies)
        insert(copy);
}

// The indexes know the copies as they were cached, and the queries find them as the database links
// them now. Both are needed to catch copies that leave the cache as well as those that enter it.
QSet<QString> SortableCopyCache::touchedCopies(DatabaseConnection &c, const SortableCopyChanges &changes) const
{
    QSet<QString> ids = changes.copies;
    unite(ids, _byEdition, changes.editions);
    unite(ids, _byRelease, changes.releases);
    unite(ids, _byArtistKey, changes.artists);
    ids.unite(c.selectTexts(copiesOfEditions, changes.editions));
    ids.unite(c.selectTexts(copiesOfReleases, changes.releases));
    ids.unite(c.selectTexts(copiesOfArtists, changes.artists));
    return ids;
}

void SortableCopyCache::reread(DatabaseConnection &c, const QSet<QString> &copyIds)
{
    if (copyIds.isEmpty())
        return;
    // All old entries go first, while their cached values still tell which index sets they are in.
    // What the query then does not return, such as a copy no longer live, simply stays out.
    for (const QString &id : copyIds)
        remove(id);
    for (const SortableCopy &copy : SortingReads::sortableCopiesById(c, copyIds))
        insert(copy);
}

// Expects that no entry with this id exists. Overwriting one directly would leave its id in the
// index sets of its former compartment, release or artist.
void SortableCopyCache::insert(const SortableCopy &copy)
{
    _copies.insert(copy.copyId, copy);
    if (copy.compartmentId)
        addTo(_byCompartment, *copy.compartmentId, copy.copyId);
    const QString artist = copy.artistKey();
    addTo(_byArtistKey, artist, copy.copyId);
    // The stored analysis was made without this copy, so it is dropped and made again on demand.
    _analysed.remove(artist);
    addTo(_byRelease, copy.releaseId, copy.copyId);
    addTo(_byEdition, copy.editionId, copy.copyId);
}

void SortableCopyCache::remove(const QString &copyId)
{
    const auto found = _copies.constFind(copyId);
    if (found == _copies.cend())
        return;
    // A reference into _copies, so the entry may be erased only after the last index has been
    // updated.
    const SortableCopy &copy = *found;
    if (copy.compartmentId)
        removeFrom(_byCompartment, *copy.compartmentId, copyId);
    const QString artist = copy.artistKey();
    removeFrom(_byArtistKey, artist, copyId);
    _analysed.remove(artist);
    removeFrom(_byRelease, copy.releaseId, copyId);
    removeFrom(_byEdition, copy.editionId, copyId);
    _copies.erase(found);
}

std::optional<ArtistGenreInfo> SortableCopyCache::analysedArtist(const SortingConfig &config, const QString &artistKey)
{
    // Results hold only for the configuration they were computed with, so a different one discards
    // them all, just as a fresh load does.
    if (config != _analysedUnder || !_analysedAll) {
        // One analysis of the whole collection answers for every artist at once; afterwards only
        // artists whose copies change are analysed again, one by one.
        _analysed.clear();
        _analysedUnder = config;
        const SortingEngine engine(config, all());
        for (const auto &[key, info] : engine.artists())
            _analysed.insert(key, info);
        _analysedAll = true;
    }
    auto entry = _analysed.constFind(artistKey);
    // Reached when insert or remove dropped the artist's result, or when the full analysis had
    // none for this key. Only the artist's own releases are analysed here.
    if (entry == _analysed.cend()) {
        const SortingEngine engine(config, releasesOf(artistKey));
        const ArtistGenreInfo *info = engine.artist(artistKey);
        // The result is copied because the engine ends with this block. An artist without a result
        // is stored as none, so asking again does not repeat the analysis.
        entry = _analysed.insert(artistKey, info ? std::optional<ArtistGenreInfo>(*info) : std::nullopt);
    }
    return *entry;
}

QList<SortableCopy> SortableCopyCache::all() const
{
    return _copies.values();
}

// Unknown compartments add nothing. The copies follow hash order, not shelf order, so a caller
// that needs an order has to sort them.
QList<SortableCopy> SortableCopyCache::inCompartments(const QSet<QString> &compartmentIds) const
{
    QList<SortableCopy> copies;
    for (const QString &compartment : compartmentIds) {
        for (const QString &id : _byCompartment.value(compartment))
            copies.append(_copies.value(id));
    }
    return copies;
}

// Gives one copy for each release, so that owning a release several times does not weigh more:
// three copies of one release and one of another return two entries.
QList<SortableCopy> SortableCopyCache::releasesOf(const QString &artistKey) const
{
    QList<SortableCopy> copies;
    QSet<QString> releases;
    for (const QString &id : _byArtistKey.value(artistKey)) {
        // Dereferenced without a check, because insert and remove keep every indexed id present in
        // _copies.
        const SortableCopy &copy = *_copies.constFind(id);
        const qsizetype before = releases.size();
        releases.insert(copy.releaseId);
        // QSet::insert does not report whether the value was new, so the growth in size tells.
        if (releases.size() != before)
            copies.append(copy);
    }
    return copies;
}

} // namespace quorvale
