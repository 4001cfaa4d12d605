#include "data/repositories/collection_entries.h"

#include "core/text_pool.h"
#include "core/three_way.h"
#include "data/db/database_connection.h"
#include "data/db/reading_connections.h"
#include "data/db/string_list_converter.h"
#include "data/db/tables.h"
#include "data/repositories/collection_list_sql.h"
#include "data/repositories/place_label.h"

#include <QAnyStringView>
#include <QFuture>
#include <QThreadPool>
#include <QUtf8StringView>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace quorvale {

namespace {

using Entry = CollectionEntries::Entry;

// The followed columns of each table; the key columns come first.
const QHash<QString, QStringList> &followed()
{
    static const QHash<QString, QStringList> columns{
        {EditionsTable::name(), {"id", "release_id", "deleted", "media_type", "format", "year", "label", "catalog_number", "catalog_number_norm"}},
        {ReleasesTable::name(), {"id", "deleted", "title", "artist_display", "artist_norm", "title_norm", "original_year", "genres", "styles"}},
        {CopiesTable::name(), {"edition_id", "deleted", "created_at", "compartment_id"}},
        {ImagesTable::name(), {"owner_id", "deleted", "kind", "hash", "sort_order"}},
        {CompartmentsTable::name(), {"id", "shelf_id", "deleted", "name"}},
        {ShelvesTable::name(), {"id", "deleted", "name"}},
    };
    return columns;
}

// The statements the entries are read with: all rows, or with the ids as one JSON array only those.
QString restricted(const QString &sql, const QString &column, bool some)
{
    return some ? sql + QStringLiteral(" AND ") + column + QStringLiteral(" IN (SELECT value FROM json_each(?))") : sql;
}

const QString kEditions = QStringLiteral(
    "SELECT e.id, e.release_id, e.media_type, e.format, e.year, e.label, e.catalog_number, e.catalog_number_norm "
    "FROM editions e WHERE e.deleted = 0");
const QString kReleases = QStringLiteral(
    "SELECT r.id, r.title, r.artist_display, r.artist_norm, r.title_norm, r.original_year, "
    "COALESCE(r.genres, ''), COALESCE(r.styles, '') FROM releases r WHERE r.deleted = 0");
const QString kCopies = QStringLiteral(
    "SELECT c.edition_id, c.created_at, c.compartment_id, c.rowid FROM copies c WHERE c.deleted = 0");
const QString kFronts = QStringLiteral(
    "SELECT i.owner_id, i.hash, i.sort_order, i.rowid FROM images i WHERE i.deleted = 0 AND i.kind = 'front'");
const QString kPlaces = QStringLiteral(
    "SELECT k.id, s.name || char(31) || k.name FROM compartments k "
    "JOIN shelves s ON s.id = k.shelf_id AND s.deleted = 0 WHERE k.deleted = 0");

// The first of several rows by a rank: the lowest rank, then the earliest row.
template<typename T>
struct FirstRow {
    std::optional<T> value;
    qint64 rank = 0;
    qint64 row = 0;

    bool offer(qint64 otherRank, qint64 otherRow) const
    {
        return !value || otherRank < rank || (otherRank == rank && otherRow < row);
    }
    void take(T otherValue, qint64 otherRank, qint64 otherRow)
    {
        value = std::move(otherValue);
        rank = otherRank;
        row = otherRow;
    }
};

// The page cache of a connection while it scans beside the database thread, in KiB.
constexpr int kScanCacheKib = 256;

// Scans run beside the database thread, each on a reading connection of its own (none without
// them: then nothing is started). Waited for when this ends, so whatever they fill must outlive it;
// a failure reaches the caller from wait().
class SideScans {
public:
    explicit SideScans(std::shared_ptr<ReadingConnections> readers) : _readers(std::move(readers)) {}
    ~SideScans()
    {
        for (QFuture<void> &scan : _scans)
            scan.waitForFinished();
    }
    SideScans(const SideScans &) = delete;
    SideScans &operator=(const SideScans &) = delete;

    bool running() const { return !_scans.empty(); }
    void start(std::function<void(DatabaseConnection &)> scan)
    {
        if (!_readers)
            return;
        auto failure = std::make_shared<std::exception_ptr>();
        _failures.push_back(failure);
        _scans.push_back(QtConcurrent::run(&ReadingConnections::threads(), [readers = _readers, scan = std::move(scan), failure] {
            try {
                const std::unique_ptr<ReadingConnections::Lease> side = readers->take();
                DatabaseConnection &on = side->connection();
                // A scan passes each page once: the connection's cache, which keeps the pages of
                // its other reads, would only fill with megabytes of pages passed, as many times
                // over as scans run beside one another.
                const QVariant cache = on.selectValue(QStringLiteral("PRAGMA cache_size"));
                on.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kScanCacheKib));
                scan(on);
                on.execute(QStringLiteral("PRAGMA cache_size = %1").arg(cache.toLongLong()));
            } catch (...) {
                *failure = std::current_exception();
            }
        }));
    }
    void wait()
    {
        for (QFuture<void> &scan : _scans)
            scan.waitForFinished();
        for (const auto &failure : _failures) {
            if (*failure)
                std::rethrow_exception(*failure);
        }
    }

private:
    std::shared_ptr<ReadingConnections> _readers;
    std::vector<QFuture<void>> _scans;
    std::vector<std::shared_ptr<std::exception_ptr>> _failures;
};

// Lets go of values beside the database thread: freeing tens of thousands of texts takes a while,
// and nothing waits for it.
template<typename... T>
void letGoBeside(T &&...values)
{
    (void)QtConcurrent::run([kept = std::make_shared<std::tuple<std::decay_t<T>...>>(std::forward<T>(values)...)] {});
}

// What a copy's row tells its entry: when it was added, whether it stands in a compartment, and the
// place text of that compartment when it is a live one on a live shelf.
struct CopyValues {
    qint64 added = 0;
    bool located = false;
    const QString *place = nullptr;
    qint64 rowid = 0;
};

// A row of kCopies; places by the UTF-8 bytes of their compartment ids.
CopyValues copyValuesOf(const SqlCursor &row, const QHash<QByteArray, QString> &placeById)
{
    CopyValues values{row.integer(1), !row.isNull(2), nullptr, row.integer(3)};
    if (values.located) {
        const QByteArrayView compartment = row.utf8(2);
        const auto place = placeById.constFind(QByteArray::fromRawData(compartment.data(), compartment.size()));
        if (place != placeById.cend())
            values.place = &*place;
    }
    return values;
}

// Runs fn(from, to) over [begin, end) in slices of `slice`, the first on this thread while the others
// run beside it; returns once all have.
template<typename F>
void inSlices(qsizetype begin, qsizetype end, qsizetype slice, const F &fn)
{
    if (begin >= end)
        return;
    const qsizetype firstEnd = std::min(end, begin + slice);
    std::vector<QFuture<void>> others;
    for (qsizetype from = firstEnd; from < end; from += slice)
        others.push_back(QtConcurrent::run(&ReadingConnections::threads(), fn, from, std::min(end, from + slice)));
    fn(begin, firstEnd);
    for (QFuture<void> &other : others)
        other.waitForFinished();
}

// Entries per slice where a whole collection's entries are worked on in slices beside one another.
constexpr qsizetype kSlice = 8192;

// A release as read: the values its entries share, and its own front cover while the covers are
// scanned.
struct ReleaseValues {
    QExplicitlySharedDataPointer<CollectionRelease> values;
    FirstRow<CoverHash> front;
};

// Finds one of many values by the UTF-8 bytes of its id (as scanned rows name it) without a copy
// of the ids of its own: places by hash, each checked against the id the value holds. Ids are
// unique; finding is safe from several threads at once.
class IdTable {
public:
    // idOf(i) is the id of value i, for i in [from, to).
    template<typename IdOf>
    void build(qsizetype from, qsizetype to, const IdOf &idOf)
    {
        std::size_t size = 16;
        while (size < std::size_t(2 * (to - from)))
            size *= 2;
        _slots.assign(size, -1);
        for (qsizetype i = from; i < to; ++i) {
            std::size_t at = slotOf(idOf(i).toUtf8());
            while (_slots[at] >= 0)
                at = (at + 1) & (size - 1);
            _slots[at] = qint32(i);
        }
    }
    // The value whose id the bytes spell, or -1.
    template<typename IdOf>
    qsizetype find(QByteArrayView utf8, const IdOf &idOf) const
    {
        if (_slots.empty())
            return -1;
        const QUtf8StringView id(utf8.data(), utf8.size());
        for (std::size_t at = slotOf(utf8); _slots[at] >= 0; at = (at + 1) & (_slots.size() - 1)) {
            if (QAnyStringView::equal(id, idOf(_slots[at])))
                return _slots[at];
        }
        return -1;
    }

private:
    std::size_t slotOf(QByteArrayView utf8) const { return qHash(utf8) & (_slots.size() - 1); }

    std::vector<qint32> _slots;
};


// A UTF-16 unit's place in the order of code points (SQLite's BINARY, over UTF-8): surrogates,
// which stand for code points above U+FFFF, go after every other unit. Fits in 16 bits.
constexpr int rankOf(char16_t unit)
{
    return unit < 0xD800 ? int(unit) : (unit < 0xE000 ? int(unit) + 0x2000 : int(unit) - 0x800);
}

// QString order by code points, which is the order of their UTF-8 bytes (SQLite's BINARY).
int compareText(const QString &a, const QString &b)
{
    // The entries of one release share their release's texts, so equal texts are often one.
    if (a.constData() == b.constData() && a.size() == b.size())
        return 0;
    const qsizetype n = std::min(a.size(), b.size());
    const auto *x = reinterpret_cast<const char16_t *>(a.constData());
    const auto *y = reinterpret_cast<const char16_t *>(b.constData());
    const auto [u, v] = std::mismatch(x, x + n, y);
    if (u == x + n)
        return threeWay(a.size(), b.size());
    return threeWay(rankOf(*u), rankOf(*v));
}

template<typename T>
int compareOptional(const std::optional<T> &a, const std::optional<T> &b)
{
    if (!a || !b)
        return threeWay(a.has_value(), b.has_value()); // NULL first
    if constexpr (std::is_same_v<T, QString>)
        return compareText(*a, *b);
    else
        return threeWay(*a, *b);
}

// The order terms of a sort, as the list statement orders by them.
using Term = int (*)(const Entry &, const Entry &);
const QString &artistNormOf(const Entry &e) { return e.item.release().artistNorm; }
const QString &titleNormOf(const Entry &e) { return e.item.release().titleNorm; }
int byArtist(const Entry &a, const Entry &b) { return compareText(artistNormOf(a), artistNormOf(b)); }
int byTitle(const Entry &a, const Entry &b) { return compareText(titleNormOf(a), titleNormOf(b)); }
// The original year, else the edition's.
std::optional<int> yearOf(const Entry &e)
{
    const std::optional<int> original = e.item.release().originalYear;
    return original ? original : e.item.year();
}

// The label, a missing one as empty text.
const QString &labelOf(const Entry &e)
{
    return e.item.labelText();
}

int byYear(const Entry &a, const Entry &b) { return compareOptional(yearOf(a), yearOf(b)); }
int byAdded(const Entry &a, const Entry &b) { return threeWay(a.lastAdded, b.lastAdded); }
int byLabel(const Entry &a, const Entry &b) { return compareText(labelOf(a), labelOf(b)); }
int byCatalogNumber(const Entry &a, const Entry &b) { return compareOptional(a.catalogNorm, b.catalogNorm); }

// A term's value as a number in the term's order, made once per entry, so most comparisons of a
// whole list's sort are of numbers side by side rather than of texts behind pointers. A text gives
// its first seven units and then its length, counted up to eight: two equal keys whose length is
// under eight stand for one text; others may differ further on. A number has length 0.
struct SortKey {
    quint64 high = 0;
    quint64 low = 0;

    int compare(const SortKey &other) const
    {
        return high != other.high ? threeWay(high, other.high) : threeWay(low, other.low);
    }
    // Whether an equal key means an equal value.
    bool whole() const { return (low & 0xFFFF) < 8; }
};

// The first `units` units of a text, ranked, from the top 16 bits down.
quint64 unitsOf(const QString &text, qsizetype from, qsizetype units)
{
    const auto *data = reinterpret_cast<const char16_t *>(text.constData());
    quint64 word = 0;
    for (qsizetype i = from; i < std::min(text.size(), from + units); ++i)
        word |= quint64(rankOf(data[i])) << (48 - 16 * (i - from));
    return word;
}

SortKey textKey(const QString &text)
{
    return {unitsOf(text, 0, 4), unitsOf(text, 4, 3) | quint64(std::min<qsizetype>(text.size(), 8))};
}

quint64 signedKey(qint64 value)
{
    return quint64(value) ^ (quint64(1) << 63); // signed order as unsigned
}

// The year, NULL first.
quint64 yearValue(const Entry &e)
{
    const std::optional<int> year = yearOf(e);
    return year ? (quint64(1) << 32) | quint32(qint64(*year) + 0x80000000LL) : 0;
}

SortKey titleKey(const Entry &e) { return textKey(titleNormOf(e)); }
SortKey yearKey(const Entry &e) { return {yearValue(e), 0}; }
SortKey addedKey(const Entry &e) { return {signedKey(e.lastAdded), 0}; }
SortKey labelKey(const Entry &e) { return textKey(labelOf(e)); }

// The second term's value as one number, in its order; equal numbers may stand for different
// values.
quint64 artistPrefix(const Entry &e) { return unitsOf(artistNormOf(e), 0, 4); }
quint64 catalogNumberPrefix(const Entry &e) { return e.catalogNorm ? unitsOf(*e.catalogNorm, 0, 4) : 0; }

// A term's comparison, and its value as a key where the term can lead a sort or follow the lead.
// The artist text leads without a key: its entries tie on any key (an artist has several) and most
// artist texts are longer than one, so comparing the entries themselves is quicker there.
struct SortTerm {
    Term compare = nullptr;
    SortKey (*key)(const Entry &) = nullptr;
    quint64 (*prefix)(const Entry &) = nullptr;
};

// The terms of a sort, ended by the first empty one.
using Terms = std::array<SortTerm, 3>;

Terms termsOf(CollectionSort sort)
{
    switch (sort) {
    case CollectionSort::artist:
    case CollectionSort::genre:
        return {SortTerm{byArtist}, SortTerm{byYear}, SortTerm{byTitle}};
    case CollectionSort::title:
        return {SortTerm{byTitle, titleKey}, SortTerm{byArtist, nullptr, artistPrefix}};
    case CollectionSort::year:
        return {SortTerm{byYear, yearKey}, SortTerm{byArtist, nullptr, artistPrefix}, SortTerm{byTitle}};
    case CollectionSort::added:
        return {SortTerm{byAdded, addedKey}};
    case CollectionSort::recordLabel:
        return {SortTerm{byLabel, labelKey}, SortTerm{byCatalogNumber, nullptr, catalogNumberPrefix}};
    }
    return {};
}

// Whether one entry comes before another: only the first term follows the direction, the edition
// id breaks ties. A plain object rather than a std::function, so the sort calls it directly.
struct EntryOrder {
    Terms terms;
    bool descending;

    bool operator()(const Entry *a, const Entry *b) const
    {
        for (std::size_t i = 0; i < terms.size() && terms[i].compare; ++i) {
            int result = terms[i].compare(*a, *b);
            if (i == 0 && descending)
                result = -result;
            if (result != 0)
                return result < 0;
        }
        return compareText(a->item.editionId(), b->item.editionId()) < 0;
    }
};

EntryOrder orderOf(const CollectionQuery &query)
{
    return {termsOf(CollectionListSql::sortOf(query)), CollectionListSql::sortsDescending(query)};
}

// A stored enumeration name read in place: the value it names, if any.
template<typename E>
std::optional<E> named(QByteArrayView stored)
{
    static const std::vector<std::pair<QByteArray, E>> names = [] {
        std::vector<std::pair<QByteArray, E>> all;
        for (E value : enumValues<E>())
            all.emplace_back(enumName(value).toUtf8(), value);
        return all;
    }();
    for (const auto &[name, value] : names) {
        if (stored == name)
            return value;
    }
    return std::nullopt;
}

// The spellings as the list statement looks for them in the stored arrays: JSON strings.
QList<QStringList> quoted(const QList<QStringList> &groups)
{
    QList<QStringList> lists;
    for (const QStringList &group : groups) {
        QStringList list;
        for (const QString &spelling : group)
            list.append(QString::fromStdString(nlohmann::json(spelling.toStdString()).dump()));
        lists.append(list);
    }
    return lists;
}

} // namespace

void CollectionEntries::Changes::unite(const Changes &other)
{
    editions.unite(other.editions);
    releases.unite(other.releases);
    places = places || other.places;
}

CollectionEntries &CollectionEntries::of(DatabaseConnection &c)
{
    CollectionEntries &entries = c.derived<CollectionEntries>();
    entries.bringUpToDate(c);
    return entries;
}

bool CollectionEntries::wouldReadAll(DatabaseConnection &c)
{
    const CollectionEntries &entries = c.derived<CollectionEntries>();
    if (!entries._loaded || entries._pending.places
        || entries._pending.editions.size() + entries._pending.releases.size() > rereadLimit)
        return true;
    return c.selectValue(QStringLiteral("PRAGMA data_version")).toLongLong() != entries._dataVersion;
}

QHash<QString, QStringList> CollectionEntries::followedColumns() const
{
    return followed();
}

void CollectionEntries::rowChanged(const QString &table, const QVariantList *before, const QVariantList *after)
{
    if (before && after && *before == *after)
        return;
    Changes changed;
    const auto key = [](QSet<QString> &into, const QVariantList *row, qsizetype column) {
        if (row && !row->at(column).isNull())
            into.insert(row->at(column).toString());
    };
    for (const QVariantList *row : {before, after}) {
        if (table == EditionsTable::name()) {
            key(changed.editions, row, 0);
            key(changed.releases, row, 1);
        } else if (table == ReleasesTable::name()) {
            key(changed.releases, row, 0);
        } else if (table == CopiesTable::name()) {
            key(changed.editions, row, 0);
        } else if (table == ImagesTable::name()) {
            // The owner is an edition or a release; either way it is named here.
            key(changed.editions, row, 0);
            key(changed.releases, row, 0);
        } else {
            changed.places = true;
        }
    }
    _pending.unite(changed);
    _uncommitted.unite(changed);
}

void CollectionEntries::committed()
{
    _uncommitted = {};
    _readUncommitted = false;
}

void CollectionEntries::rolledBack()
{
    // Whatever was undone is read again; a read of everything inside the transaction also saw
    // rows that are gone now.
    _pending.unite(_uncommitted);
    if (_readUncommitted)
        _loaded = false;
}

void CollectionEntries::lostTrack()
{
    _loaded = false;
}

void CollectionEntries::bringUpToDate(DatabaseConnection &c)
{
    _lastRefresh = Refresh::None;
    if (c.changedElsewhere(_dataVersion) || !_loaded || _pending.places)
        return loadAll(c);
    if (_pending.isEmpty())
        return;
    const Changes changes = std::exchange(_pending, {});
    if (changes.editions.size() + changes.releases.size() > rereadLimit)
        return loadAll(c);
    const QSet<QString> reached = reachedEditions(c, changes);
    if (reached.size() > rereadLimit)
        return loadAll(c);
    reread(c, reached);
    _lastRefresh = Refresh::Partial;
}

QSet<QString> CollectionEntries::reachedEditions(DatabaseConnection &c, const Changes &changes) const
{
    QSet<QString> releases = changes.releases;
    for (const QString &id : changes.editions) {
        const auto found = _index.constFind(id);
        if (found != _index.cend())
            releases.insert(_entries[std::size_t(*found)].item.releaseId());
    }
    releases.unite(c.selectTexts(
        QStringLiteral("SELECT release_id FROM editions WHERE id IN (SELECT value FROM json_each(?))"), changes.editions));
    QSet<QString> editions = changes.editions;
    editions.unite(c.selectTexts(
        QStringLiteral("SELECT id FROM editions WHERE release_id IN (SELECT value FROM json_each(?))"), releases));
    return editions;
}

void CollectionEntries::loadAll(DatabaseConnection &c)
{
    _pending = {};
    _orders.clear();
    // Letting go of a whole collection takes a while: it is done beside the database thread, once
    // the new one is read, so the two do not contend for the allocator while it is.
    auto old = std::make_tuple(std::exchange(_entries, {}), std::exchange(_index, {}), std::exchange(_releaseCounts, {}));
    _places.clear();
    c.scan(kPlaces, {}, [this](const SqlCursor &row) { _places.insert(row.text(0), row.text(1)); });
    // Other connections read what is committed, so not while this one is inside a transaction.
    const std::shared_ptr<ReadingConnections> readers = c.inTransaction() ? nullptr : ReadingConnections::of(c);
    read(c, std::nullopt, readers);
    if (readers && c.changedElsewhere(_dataVersion)) {
        // Another process wrote while the scans ran apart: they may have seen different states.
        _entries.clear();
        _index.clear();
        _releaseCounts.clear();
        read(c, std::nullopt, nullptr);
    }
    letGoBeside(std::move(old));
    _readUncommitted = c.inTransaction();
    _loaded = true;
    _lastRefresh = Refresh::Full;
}

void CollectionEntries::reread(DatabaseConnection &c, const QSet<QString> &editionIds)
{
    if (editionIds.isEmpty())
        return;
    _orders.clear();
    for (const QString &id : editionIds)
        remove(id);
    read(c, QStringList(editionIds.cbegin(), editionIds.cend()), nullptr);
}

// Reads the entries of the editions (all without a list): editions, releases, copies and front
// covers by plain scans, joined here. With reading connections, the releases, covers and copies are
// scanned beside the database thread on three of them while it scans the editions.
void CollectionEntries::read(DatabaseConnection &c, const std::optional<QStringList> &editionIds,
                             const std::shared_ptr<ReadingConnections> &readers)
{
    const bool some = editionIds.has_value();
    const QVariantList ids = some ? QVariantList{StringListConverter::toSql(*editionIds)} : QVariantList{};

    const qsizetype first = qsizetype(_entries.size()); // the entries read here follow the others
    QSet<QString> releaseIds; // only when reading some: the releases to read
    qsizetype editions = 0;
    if (!some) {
        editions = c.selectValue(QStringLiteral("SELECT COUNT(*) FROM editions WHERE deleted = 0")).toLongLong();
        _entries.reserve(std::size_t(editions));
        _index.reserve(editions);
    }

    std::vector<ReleaseValues> releases;
    IdTable releaseIndex;
    const auto releaseIdOf = [&releases](qsizetype i) -> const QString & { return releases[std::size_t(i)].values->id; };
    const auto scanReleases = [&](DatabaseConnection &on) {
        const qsizetype releaseCount = some ? releaseIds.size() : editions;
        releases.reserve(std::size_t(releaseCount));
        const QVariantList releaseArgs = some ? QVariantList{StringListConverter::toSql(releaseIds.values())} : QVariantList{};
        // An artist has many releases, and genre lists repeat across the whole collection.
        TextPool pool;
        on.scan(restricted(kReleases, QStringLiteral("r.id"), some), releaseArgs, [&](const SqlCursor &row) {
            CollectionRelease *values = new CollectionRelease;
            releases.push_back({QExplicitlySharedDataPointer<CollectionRelease>(values), {}});
            values->id = row.text(0);
            values->title = row.text(1);
            values->artistDisplay = pool.share(row.text(2));
            values->artistNorm = pool.share(row.text(3));
            values->titleNorm = row.text(4);
            // Most titles are their own normalised form where they hold no capitals or accents.
            if (values->titleNorm == values->title)
                values->titleNorm = values->title;
            const std::optional<qint64> originalYear = row.optionalInteger(5);
            values->originalYear = originalYear ? std::optional<int>(int(*originalYear)) : std::nullopt;
            values->genres = pool.share(row.text(6));
            values->styles = pool.share(row.text(7));
        });
        releaseIndex.build(0, qsizetype(releases.size()), releaseIdOf);
    };
    // The place texts by the UTF-8 bytes of their compartment ids: copies name them in every row, and
    // a lookup by the bytes in place makes no text of its own.
    QHash<QByteArray, QString> placeById;
    placeById.reserve(_places.size());
    for (auto it = _places.cbegin(); it != _places.cend(); ++it)
        placeById.insert(it.key().toUtf8(), it.value());
    // The releases are scanned beside while the editions are; the copies and front covers then
    // find their entries (and releases) as they are scanned, so no row of theirs is held.
    SideScans side(some ? nullptr : readers); // after what its scans fill: waited for before that goes
    side.start(scanReleases);

    // The release id of each entry read, as UTF-8 one after another, until the entries are joined
    // with their releases.
    QByteArray releaseOfEntry;
    std::vector<qsizetype> releaseEnds;
    releaseEnds.reserve(std::size_t(editions));
    const auto releaseOf = [&](qsizetype at) {
        const qsizetype from = at == 0 ? 0 : releaseEnds[std::size_t(at - 1)];
        return QByteArrayView(releaseOfEntry).sliced(from, releaseEnds[std::size_t(at)] - from);
    };
    TextPool labels; // a label has many editions
    c.scan(restricted(kEditions, QStringLiteral("e.id"), some), ids, [&](const SqlCursor &row) {
        Entry &entry = _entries.emplace_back();
        CollectionItem &item = entry.item;
        item.setEditionId(row.text(0));
        releaseOfEntry.append(row.utf8(1));
        releaseEnds.push_back(releaseOfEntry.size());
        const std::optional<MediaType> media = named<MediaType>(row.utf8(2));
        entry.knownMedia = media.has_value();
        item.setMediaType(media.value_or(MediaType::vinyl));
        const std::optional<ReleaseFormat> format = named<ReleaseFormat>(row.utf8(3));
        item.setFormat(format.value_or(item.mediaType() == MediaType::cd ? ReleaseFormat::cd : ReleaseFormat::lp));
        entry.epFormat = format == ReleaseFormat::inch7 || format == ReleaseFormat::vinylSingle || format == ReleaseFormat::vinylEp;
        const std::optional<qint64> year = row.optionalInteger(4);
        item.setYear(year ? std::optional<int>(int(*year)) : std::nullopt);
        item.setLabel(labels.share(row.optionalText(5)));
        item.setCatalogNumber(row.optionalText(6));
        entry.catalogNorm = row.optionalText(7);
        if (entry.catalogNorm == item.catalogNumber())
            entry.catalogNorm = item.catalogNumber(); // one text where normalising changed nothing
        if (some)
            releaseIds.insert(QString::fromUtf8(row.utf8(1)));
    });
    const qsizetype end = qsizetype(_entries.size());
    if (first == end)
        return;
    // The entries read, by the UTF-8 bytes of their ids, as the places are: copies and images name
    // them in every row.
    const auto editionIdOf = [this](qsizetype i) -> const QString & { return _entries[std::size_t(i)].item.editionId(); };
    IdTable byId;
    byId.build(first, end, editionIdOf);
    const auto indexOf = [&](QByteArrayView id) { return byId.find(id, editionIdOf); };
    // What is only needed while reading: the row of the copy the place comes from, the own front.
    std::vector<FirstRow<const QString *>> places(std::size_t(end - first));
    std::vector<FirstRow<CoverHash>> fronts(std::size_t(end - first));
    const auto addCopy = [&](qsizetype at, const CopyValues &copy) {
        if (at < 0)
            return;
        Entry &entry = _entries[std::size_t(at)];
        entry.lastAdded = entry.item.copyCount() == 0 ? copy.added : std::max(entry.lastAdded, copy.added);
        entry.item.setCopyCount(entry.item.copyCount() + 1);
        if (!copy.located) {
            ++entry.unlocated;
            return;
        }
        // The place of the first located copy (in a live compartment of a live shelf).
        FirstRow<const QString *> &located = places[std::size_t(at - first)];
        if (copy.place && located.offer(0, copy.rowid))
            located.take(copy.place, 0, copy.rowid);
    };
    const auto scanCopies = [&](DatabaseConnection &on) {
        on.scan(restricted(kCopies, QStringLiteral("c.edition_id"), some), ids, [&](const SqlCursor &row) {
            addCopy(indexOf(row.utf8(0)), copyValuesOf(row, placeById));
        });
    };
    // Front covers once the releases are read: a front belongs to an edition or else a release.
    const auto scanFronts = [&](DatabaseConnection &on) {
        QStringList owners = some ? *editionIds : QStringList();
        if (some)
            owners.append(releaseIds.values());
        const QVariantList ownerArgs = some ? QVariantList{StringListConverter::toSql(owners)} : QVariantList{};
        on.scan(restricted(kFronts, QStringLiteral("i.owner_id"), some), ownerArgs, [&](const SqlCursor &row) {
            const QByteArrayView owner = row.utf8(0);
            FirstRow<CoverHash> *front = nullptr;
            if (const qsizetype at = indexOf(owner); at >= 0)
                front = &fronts[std::size_t(at - first)];
            else if (const qsizetype release = releaseIndex.find(owner, releaseIdOf); release >= 0)
                front = &releases[std::size_t(release)].front;
            const qint64 order = row.integer(2);
            const qint64 rowid = row.integer(3);
            if (front && front->offer(order, rowid))
                front->take(CoverHash::fromUtf8(row.utf8(1)), order, rowid);
        });
    };
    const bool releasesBeside = side.running();
    side.wait();
    // The copies write only the entries' own counts and places, the fronts only the fronts: the
    // two scans run beside one another.
    SideScans copiesBeside(some ? nullptr : readers); // after what the copies fill, as side is
    copiesBeside.start(scanCopies);
    if (!copiesBeside.running())
        scanCopies(c);
    if (!releasesBeside)
        scanReleases(c);
    scanFronts(c);
    copiesBeside.wait();
    // Each entry of a live release with a live copy takes its release's values. The entries are
    // apart from one another, so a whole read joins them in slices beside one another.
    std::vector<char> live(std::size_t(end - first)); // not bool: slices write it side by side
    const auto join = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            Entry &entry = _entries[std::size_t(i)];
            const qsizetype found = releaseIndex.find(releaseOf(i - first), releaseIdOf);
            if (found < 0 || entry.item.copyCount() == 0)
                continue;
            const ReleaseValues &release = releases[std::size_t(found)];
            CollectionItem &item = entry.item;
            item.setRelease(QExplicitlySharedDataPointer<const CollectionRelease>(release.values.data()));
            const std::optional<const QString *> &place = places[std::size_t(i - first)].value;
            item.setLocation(place ? std::optional<QString>(**place) : std::nullopt);
            const FirstRow<CoverHash> &own = fronts[std::size_t(i - first)];
            item.setCover(own.value ? *own.value : release.front.value.value_or(CoverHash()));
            live[std::size_t(i - first)] = 1;
        }
    };
    inSlices(first, end, some ? end - first : kSlice, join);
    // The others go.
    qsizetype kept = first;
    for (qsizetype i = first; i < end; ++i) {
        if (!live[std::size_t(i - first)])
            continue;
        Entry &entry = _entries[std::size_t(i)];
        ++_releaseCounts[entry.item.releaseId()];
        _index.insert(entry.item.editionId(), kept);
        if (kept != i)
            _entries[std::size_t(kept)] = std::move(entry);
        ++kept;
    }
    _entries.resize(std::size_t(kept));
    if (!some)
        letGoBeside(std::move(releases), std::move(releaseIndex), std::move(byId), std::move(releaseOfEntry));
}

void CollectionEntries::remove(const QString &editionId)
{
    const qsizetype at = _index.value(editionId, -1);
    if (at < 0)
        return;
    _index.remove(editionId);
    const auto count = _releaseCounts.find(_entries[std::size_t(at)].item.releaseId());
    if (count != _releaseCounts.end() && --*count <= 0)
        _releaseCounts.erase(count);
    // The last entry takes the place of the one that goes.
    const qsizetype last = qsizetype(_entries.size()) - 1;
    if (at != last) {
        _entries[std::size_t(at)] = std::move(_entries.back());
        _index[_entries[std::size_t(at)].item.editionId()] = at;
    }
    _entries.pop_back();
}

const CollectionEntries::Order &CollectionEntries::orderFor(const CollectionQuery &query)
{
    const int key = enumIndex(CollectionListSql::sortOf(query)) * 2 + (CollectionListSql::sortsDescending(query) ? 1 : 0);
    const auto kept = _orders.find(key);
    if (kept != _orders.end())
        return kept->second;
    const EntryOrder entryOrder = orderOf(query);
    Order order;
    order.reserve(std::size_t(_entries.size()));
    const SortTerm &lead = entryOrder.terms[0];
    if (!lead.key) {
        for (const Entry &entry : _entries)
            order.push_back(&entry);
        std::sort(order.begin(), order.end(), entryOrder);
        return _orders.emplace(key, std::move(order)).first->second;
    }
    // The first two terms' keys decide most comparisons; the entries are compared only where the
    // keys cannot tell them apart.
    struct Keyed {
        SortKey first;
        quint64 second;
        const Entry *entry;
    };
    const SortTerm &next = entryOrder.terms[1];
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(_entries.size()));
    for (const Entry &entry : _entries)
        keyed.push_back({lead.key(entry), next.prefix ? next.prefix(entry) : 0, &entry});
    std::sort(keyed.begin(), keyed.end(), [&entryOrder](const Keyed &a, const Keyed &b) {
        if (const int first = a.first.compare(b.first); first != 0)
            return entryOrder.descending ? first > 0 : first < 0;
        if (a.first.whole() && a.second != b.second)
            return a.second < b.second;
        return entryOrder(a.entry, b.entry);
    });
    for (const Keyed &k : keyed)
        order.push_back(k.entry);
    return _orders.emplace(key, std::move(order)).first->second;
}

bool CollectionEntries::passes(const Entry &entry, const Filter &filter) const
{
    const bool vinyl = entry.knownMedia && entry.item.mediaType() == MediaType::vinyl;
    switch (filter.view) {
    case CollectionView::vinyl:
        if (!vinyl)
            return false;
        break;
    case CollectionView::vinylLp:
        if (!vinyl || entry.epFormat)
            return false;
        break;
    case CollectionView::vinylEp:
        if (!vinyl || !entry.epFormat)
            return false;
        break;
    case CollectionView::cd:
        if (!entry.knownMedia || entry.item.mediaType() != MediaType::cd)
            return false;
        break;
    case CollectionView::unlocated:
        if (entry.unlocated == 0)
            return false;
        break;
    case CollectionView::duplicates:
        if (entry.item.copyCount() <= 1 && releaseEditions(entry) <= 1)
            return false;
        break;
    case CollectionView::all:
    case CollectionView::recent:
        break;
    }
    const CollectionRelease &release = entry.item.release();
    if (filter.releaseId && release.id != *filter.releaseId)
        return false;
    if (filter.artistNorm && release.artistNorm != *filter.artistNorm)
        return false;
    const auto matches = [&release](const QStringList &spellings) {
        return std::any_of(spellings.cbegin(), spellings.cend(), [&release](const QString &spelling) {
            return release.genres.contains(spelling) || release.styles.contains(spelling);
        });
    };
    // An empty list to include matches nothing; an empty list to exclude is ignored.
    if (!std::all_of(filter.include.cbegin(), filter.include.cend(), matches))
        return false;
    return std::none_of(filter.exclude.cbegin(), filter.exclude.cend(), matches);
}

QList<CollectionItem> CollectionEntries::list(const CollectionQuery &query)
{
    Filter filter;
    filter.view = query.view;
    filter.releaseId = query.releaseId;
    filter.artistNorm = query.artistNorm;
    filter.include = quoted(query.includeGenres);
    filter.exclude = quoted(query.excludeGenres);
    const std::optional<int> limit = CollectionListSql::limitOf(query);

    Order chosen;
    const auto choose = [&](const Order &order) {
        for (const Entry *entry : order) {
            if (limit && qsizetype(chosen.size()) >= *limit)
                break;
            if (passes(*entry, filter))
                chosen.push_back(entry);
        }
    };
    if (query.ids) {
        // A few editions: their entries are ordered on their own.
        Order some;
        for (const QString &id : QSet<QString>(query.ids->cbegin(), query.ids->cend())) {
            const qsizetype at = _index.value(id, -1);
            if (at >= 0)
                some.push_back(&_entries[std::size_t(at)]);
        }
        std::sort(some.begin(), some.end(), orderOf(query));
        choose(some);
    } else {
        choose(orderFor(query));
    }
    return CollectionListSql::inHitOrder(itemsOf(chosen), query);
}

QList<CollectionItem> CollectionEntries::itemsOf(const Order &chosen) const
{
    // A whole collection's items copy hundreds of thousands of texts: they are made in slices
    // beside one another, each into its own stretch of the one list, so no second list of them is
    // held while they are joined.
    const qsizetype count = qsizetype(chosen.size());
    QList<CollectionItem> items(count);
    CollectionItem *const out = items.data(); // detached here, before the slices write beside one another
    // Each place text is labelled once per slice. The entries share the place texts they were read
    // with, so a text is found by where it is stored; an equal text stored elsewhere is merely
    // labelled again.
    inSlices(0, count, kSlice, [&](qsizetype from, qsizetype to) {
        QHash<const QChar *, std::optional<QString>> labels;
        for (qsizetype i = from; i < to; ++i) {
            const Entry &entry = *chosen[std::size_t(i)];
            CollectionItem &item = out[i];
            item = entry.item;
            item.setReleaseEditions(releaseEditions(entry));
            if (const std::optional<QString> &place = item.location()) {
                auto known = labels.constFind(place->constData());
                if (known == labels.cend())
                    known = labels.insert(place->constData(), locationLabel(place));
                item.setLocation(*known);
            }
        }
    });
    return items;
}

} // namespace quorvale
