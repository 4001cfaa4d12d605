/*
 * Turns the chosen compartment order into a comparison of copies and writes the resulting position
 * numbers. Changes arrive through arrange(), which either adds compartment ids to the open batch
 * or passes them to renumberUnlessManual(); setOrder(), setCriteria() and recalculate() go around
 * the batch. These paths meet in renumber(), which reads copies and preferences through the
 * transaction's connection, builds a SortingEngine, sorts each compartment and writes the
 * positions that differ. The batch depth and pending ids are shared between threads and guarded by
 * _lock, while the renumbering itself is static and works on the transaction alone.
 */
#include "data/repositories/compartment_positions.h"

#include "core/normalize.h"
#include "core/three_way.h"
#include "data/db/database_connection.h"
#include "data/db/tables.h"
#include "data/repositories/sortable_copy_cache.h"
#include "data/repositories/sorting_reads.h"
#include "data/sync/sync_writer.h"
#include "domain/sorting/shelving_planner.h"
#include "domain/sorting/sorting_engine.h"

#include <QHash>
#include <QMutexLocker>

#include <algorithm>
#include <variant>

// Lambdas handed to co_await'ed runs are named first: GCC 12 destroys a lambda created inside a
// co_await expression twice.

namespace quorvale {

namespace {

// One instance per writer; weak, so the registry keeps nothing alive.
QMutex registryLock;
// Call with registryLock held, as of() does. The key is a writer's address, so an entry counts
// only while its weak pointer can still be locked.
QHash<const SyncWriter *, std::weak_ptr<CompartmentPositions>> &registry()
{
    static QHash<const SyncWriter *, std::weak_ptr<CompartmentPositions>> instances;
    return instances;
}

using SortKey = std::optional<std::variant<qint64, QString>>;

// Both keys from compareBy come from one criterion and so hold the same type. The index check
// keeps std::get from throwing if the types ever differ; numbers would then sort before texts.
int compareKeys(const std::variant<qint64, QString> &a, const std::variant<qint64, QString> &b)
{
    if (a.index() != b.index())
        return threeWay(a.index(), b.index());
    if (a.index() == 0)
        return threeWay(std::get<0>(a), std::get<0>(b));
    return threeWay(QString::compare(std::get<1>(a), std::get<1>(b), Qt::CaseSensitive), 0);
}

SortKey textKey(const std::optional<QString> &text)
{
    return text ? SortKey(*text) : std::nullopt;
}

template<typename T>
SortKey numberKey(const std::optional<T> &value)
{
    // Widening to qint64 puts numeric fields of different types into the same variant alternative,
    // so they share one comparison.
    return value ? SortKey(qint64(*value)) : std::nullopt;
}

// The value a copy is sorted by under one criterion. An empty key means the copy has no value
// there, which compareBy places last.
SortKey keyOf(SortCriterion criterion, const SortingEngine &engine, const SortableCopy &copy)
{
    switch (criterion) {
    case SortCriterion::genre:
        // This is the one key that depends on the analysis of artists. Another criterion that
        // reads the group must also be added to ordersByGroup, or a narrow read would order
        // without that analysis.
        return qint64(engine.placementOf(copy).groupRank);
    case SortCriterion::artist:
        // The tilde sorts after ASCII letters and digits, so ascending order puts compilations
        // behind artists whose keys start with those. All compilations tie here and are separated
        // by the next step.
        if (engine.isCompilation(copy))
            return QStringLiteral("~");
        // The separator is lower than any printable character, so a shorter sort key stays ahead
        // of one it begins. Keys "ab" and "abc" with names "z" and "a" compare as ab, 1, z before
        // abc, 1, a; joined directly, "abz" would fall after "abca".
        return SortingEngine::artistSortKey(copy) + QChar(1) + normalizeName(copy.artistDisplay);
    case SortCriterion::year:
        return numberKey(copy.year);
    case SortCriterion::title:
        // A title is a key even when it normalises to nothing, so it is compared as text, whereas
        // a blank label counts as no value and goes last.
        return normalizeName(copy.title);
    case SortCriterion::label:
        return textKey(CompartmentPositions::text(copy.label));
    case SortCriterion::catalogNumber:
        return textKey(CompartmentPositions::text(copy.catalogNumber));
    case SortCriterion::format:
        return qint64(enumIndex(ShelvingPlanner::mediumOf(copy)));
    case SortCriterion::country:
        return textKey(CompartmentPositions::text(copy.country));
    case SortCriterion::added:
        return copy.createdAt;
    case SortCriterion::purchaseDate:
        return numberKey(copy.purchaseDate);
    case SortCriterion::rating:
        return numberKey(copy.rating);
    }
    return std::nullopt;
}

int compareSortKeys(const SortingEngine &engine, const SortableCopy &a, const SortableCopy &b)
{
    return threeWay(QString::compare(engine.placementOf(a).key, engine.placementOf(b).key, Qt::CaseSensitive), 0);
}

// The order of one compartment under a compartment order; total, since copy ids are unique.
class CompartmentOrdering {
public:
    // Keeps a reference to the engine, which must outlive the ordering.
    CompartmentOrdering(const SortingEngine &engine, CompartmentOrder order, QList<SortStep> steps)
        : _engine(engine), _order(order), _steps(std::move(steps))
    {
    }

    bool operator()(const SortableCopy &a, const SortableCopy &b) const { return compare(a, b) < 0; }

private:
    int compare(const SortableCopy &a, const SortableCopy &b) const
    {
        // The engine's comparison decides this order completely, ties included; the tie-breaks
        // below serve the other orders.
        if (_order == CompartmentOrder::genreArtistYear)
            return _engine.compare(a, b);
        if (const int primary = primaryCompare(a, b))
            return primary;
        if (const int media = threeWay(enumIndex(a.mediaType), enumIndex(b.mediaType)))
            return media;
        // std::sort does not keep equal elements in place, so this last tie-break is what makes
        // repeated renumberings give the same positions.
        return threeWay(QString::compare(a.copyId, b.copyId, Qt::CaseSensitive), 0);
    }

    int primaryCompare(const SortableCopy &a, const SortableCopy &b) const
    {
        switch (_order) {
        case CompartmentOrder::custom:
            // The first step that tells the copies apart decides. With year then title, 1970
            // against 1975 is settled by year, and two copies from 1975 go on to title.
            for (const SortStep &step : _steps) {
                if (const int result = CompartmentPositions::compareBy(step, _engine, a, b))
                    return result;
            }
            // Also the whole primary order when no criteria are stored.
            return threeWay(QString::compare(normalizeName(a.title), normalizeName(b.title), Qt::CaseSensitive), 0);
        case CompartmentOrder::manual:
            // Numbered copies keep their relative order and unnumbered ones follow, sorted by the
            // engine's key. Positions 1, 4 and none therefore become 1, 2 and 3.
            if (a.position != b.position) {
                if (!a.position)
                    return 1;
                if (!b.position)
                    return -1;
                return threeWay(*a.position, *b.position);
            }
            return compareSortKeys(_engine, a, b);
        case CompartmentOrder::artistYear:
        // compare() handles this order before calling here; the label keeps the switch complete.
        case CompartmentOrder::genreArtistYear:
            break;
        }
        return compareSortKeys(_engine, a, b);
    }

    const SortingEngine &_engine;
    CompartmentOrder _order;
    QList<SortStep> _steps;
};

// Whether the order reads the copies' groups, the one thing the analysis of artists decides: every
// other key comes from the copy's own facts.
bool ordersByGroup(CompartmentOrder order, const QList<SortStep> &steps)
{
    if (order == CompartmentOrder::genreArtistYear)
        return true;
    return order == CompartmentOrder::custom
        && std::any_of(steps.cbegin(), steps.cend(), [](const SortStep &step) { return step.criterion == SortCriterion::genre; });
}

// A main genre the user gave the artist overrides what the artist's releases say.
bool hasManualGenre(const SortableCopy &copy, const SortingConfig &config)
{
    // An id that the configuration does not list does not count as a choice, so the artist's
    // releases decide in that case.
    return copy.mainGenreId && std::any_of(config.genres.cbegin(), config.genres.cend(), [&](const MainGenre &genre) {
               return genre.id == *copy.mainGenreId;
           });
}

// What an engine needs to order the compartments exactly as one built over the whole collection:
// their copies and, where the order reads groups, what the analysis of all their releases finds for
// each artist whose group those releases decide (nothing else decides the group).
struct ArrangeInput {
    QList<SortableCopy> copies;
    SortingEngine::ArtistAnalyses artists;
};

ArrangeInput arrangeInput(DatabaseConnection &c, const SortingConfig &config, const QSet<QString> &ids, bool byGroup)
{
    SortableCopyCache &cache = SortableCopyCache::of(c);
    // Sixteen ids still take the narrow read and seventeen load everything. The full list includes
    // copies from other compartments, which renumber() filters out.
    if (ids.size() > CompartmentPositions::narrowReadLimit)
        return {cache.all(), {}};
    ArrangeInput input{cache.inCompartments(ids), {}};
    if (byGroup) {
        // The configuration is captured by value because renumber() moves its own into the engine
        // while this lookup is still needed. The cache is captured by reference, so the lookup
        // must not outlive it.
        input.artists = [&cache, config](const QString &artistKey, const SortableCopy &copy) {
            // A main genre the user chose decides alone, whatever the releases say.
            return hasManualGenre(copy, config) ? std::nullopt : cache.analysedArtist(config, artistKey);
        };
    }
    return input;
}

} // namespace

CompartmentPositions::CompartmentPositions(SyncWriter &writer) : _writer(writer) {}

std::shared_ptr<CompartmentPositions> CompartmentPositions::of(SyncWriter &writer)
{
    // Held from lookup to insertion, so two threads asking for the same writer cannot each create
    // an instance.
    QMutexLocker locker(&registryLock);
    auto &instances = registry();
    // An unknown writer yields an empty weak pointer, which locks to null just as an expired one
    // does.
    if (std::shared_ptr<CompartmentPositions> existing = instances.value(&writer).lock())
        return existing;
    // Drop entries of instances that have gone, so the registry does not grow with dead writers.
    for (auto it = instances.begin(); it != instances.end();)
        it = it->expired() ? instances.erase(it) : std::next(it);
    // The constructor is private, which rules out std::make_shared. Ownership by a shared_ptr is
    // also what shared_from_this() relies on later.
    std::shared_ptr<CompartmentPositions> created(new CompartmentPositions(writer));
    instances.insert(&writer, created);
    return created;
}

QCoro::Task<CompartmentOrder> CompartmentPositions::order()
{
    auto work = [](DatabaseConnection &c) { return SortingReads::compartmentOrder(c); };
    co_return co_await _writer.database().run(std::move(work));
}

std::shared_ptr<LiveStream<CompartmentOrder>> CompartmentPositions::watchOrder()
{
    return LiveStream<CompartmentOrder>::create(_writer.database(), QSet<QString>{SyncedPrefsTable::name()},
                                                         [this] { return order(); });
}

std::shared_ptr<LiveStream<QList<SortStep>>> CompartmentPositions::watchCriteria()
{
    return LiveStream<QList<SortStep>>::create(_writer.database(), QSet<QString>{SyncedPrefsTable::name()},
                                                        [this] { return criteria(); });
}

QCoro::Task<void> CompartmentPositions::setOrder(CompartmentOrder order)
{
    auto work = [order](SyncTransaction &t) {
        // The preference must be stored first, since recalculate(t) reads the order back through
        // the same transaction.
        SortingReads::setPref(t, SortingPrefs::compartmentOrder, enumName(order));
        recalculate(t);
    };
    co_await _writer.run(std::move(work));
}

QCoro::Task<QList<SortStep>> CompartmentPositions::criteria()
{
    auto work = [](DatabaseConnection &c) {
        return SortStep::parseList(SortingReads::pref(c, SortingPrefs::compartmentCriteria));
    };
    co_return co_await _writer.database().run(std::move(work));
}

QCoro::Task<void> CompartmentPositions::setCriteria(QList<SortStep> steps)
{
    auto work = [steps = std::move(steps)](SyncTransaction &t) {
        SortingReads::setPref(t, SortingPrefs::compartmentCriteria, SortStep::encodeList(steps));
        // Under another order the criteria are merely stored; they take effect when setOrder()
        // switches to custom.
        if (SortingReads::compartmentOrder(t.connection()) == CompartmentOrder::custom)
            recalculate(t);
    };
    co_await _writer.run(std::move(work));
}

QSet<QString> CompartmentPositions::idSet(const CompartmentIds &ids)
{
    QSet<QString> set;
    for (const std::optional<QString> &id : ids) {
        if (id)
            set.insert(*id);
    }
    return set;
}

bool CompartmentPositions::collect(const QSet<QString> &ids)
{
    // The depth check and the insertion share one lock, so a batch cannot close in between and
    // leave ids behind that nobody renumbers.
    QMutexLocker locker(&_lock);
    if (_depth == 0)
        return false;
    for (const QString &id : ids) {
        if (!_pendingSet.contains(id)) {
            _pendingSet.insert(id);
            _pending.append(id);
        }
    }
    // True even when the ids were already pending: the batch has taken them over and the caller
    // must not renumber.
    return true;
}

void CompartmentPositions::arrange(SyncTransaction &t, const CompartmentIds &ids)
{
    const QSet<QString> set = idSet(ids);
    // Ids taken by a batch are renumbered in a later run, so the caller's transaction then ends
    // with the old positions.
    if (set.isEmpty() || collect(set))
        return;
    renumberUnlessManual(t, set);
}

void CompartmentPositions::renumberUnlessManual(SyncTransaction &t, const QSet<QString> &ids)
{
    // Read inside the run, so an order stored earlier in the same transaction already applies.
    const CompartmentOrder order = SortingReads::compartmentOrder(t.connection());
    if (order != CompartmentOrder::manual)
        renumber(t, ids, order);
}

QCoro::Task<void> CompartmentPositions::arrange(CompartmentIds ids)
{
    const QSet<QString> set = idSet(ids);
    if (set.isEmpty() || collect(set))
        co_return;
    // Captured by the work so that the instance stays alive until the run has finished, even if
    // its last holder lets go meanwhile.
    const std::shared_ptr<CompartmentPositions> self = shared_from_this();
    auto work = [self, set](SyncTransaction &t) { renumberUnlessManual(t, set); };
    co_await _writer.run(std::move(work));
}

bool CompartmentPositions::batchOpen() const
{
    QMutexLocker locker(&_lock);
    return _depth > 0;
}

// Needs exactly one matching closeBatch(), also on failure; deferred() ensures this by catching
// the job's error first.
void CompartmentPositions::openBatch()
{
    QMutexLocker locker(&_lock);
    ++_depth;
}

QSet<QString> CompartmentPositions::closeBatch()
{
    QMutexLocker locker(&_lock);
    // The depth is lowered before anything else is tested, so a level closes even with nothing
    // pending. Going from 2 to 1 returns nothing and leaves the ids for the outer batch.
    if (--_depth > 0 || _pending.isEmpty())
        return {};
    QSet<QString> collected = _pendingSet;
    _pending.clear();
    _pendingSet.clear();
    return collected;
}

QCoro::Task<void> CompartmentPositions::renumberCollected(QSet<QString> ids)
{
    if (ids.isEmpty())
        co_return;
    // Calls the renumbering directly instead of arrange(), so a batch opened in the meantime
    // cannot collect these ids again.
    auto work = [ids = std::move(ids)](SyncTransaction &t) { renumberUnlessManual(t, ids); };
    co_await _writer.run(std::move(work));
}

QCoro::Task<int> CompartmentPositions::recalculate()
{
    auto work = [](SyncTransaction &t) { return recalculate(t); };
    co_return co_await _writer.run(std::move(work));
}

int CompartmentPositions::recalculate(SyncTransaction &t)
{
    QSet<QString> ids;
    for (const SqlRow &row : t.connection().select(QStringLiteral(
             "SELECT DISTINCT compartment_id AS id FROM copies WHERE deleted = 0 AND compartment_id IS NOT NULL")))
        ids.insert(row.at(0).toString());
    return renumber(t, ids, SortingReads::compartmentOrder(t.connection()));
}

int CompartmentPositions::renumber(SyncTransaction &t, const QSet<QString> &ids, CompartmentOrder order)
{
    // Spares reading the configuration and building an engine when there is nothing to number.
    if (ids.isEmpty())
        return 0;
    DatabaseConnection &c = t.connection();
    const QList<SortStep> steps = order == CompartmentOrder::custom
                                      ? SortStep::parseList(SortingReads::pref(c, SortingPrefs::compartmentCriteria))
                                      : QList<SortStep>();
    // Not const, because it is moved into the engine once arrangeInput() has used it.
    SortingConfig config = SortingReads::config(c);
    const ArrangeInput input = arrangeInput(c, config, ids, ordersByGroup(order, steps));
    const SortingEngine engine(std::move(config), input.copies, input.artists);
    // Sorted by address: a copy is large to move.
    QHash<QString, QList<const SortableCopy *>> groups;
    // The groups point into input.copies, which must stay unchanged until the moves have been
    // gathered.
    for (const SortableCopy &copy : input.copies) {
        if (copy.compartmentId && ids.contains(*copy.compartmentId))
            groups[*copy.compartmentId].append(&copy);
    }
    const CompartmentOrdering ordering(engine, order, steps);
    const auto before = [&ordering](const SortableCopy *a, const SortableCopy *b) { return ordering(*a, *b); };
    // One insertion shifts every copy after it: the moves are written together, not row by row.
    QList<std::pair<QString, QVariant>> moved;
    for (QList<const SortableCopy *> &group : groups) {
        std::sort(group.begin(), group.end(), before);
        for (qsizetype i = 0; i < group.size(); ++i) {
            const int position = int(i + 1);
            // A missing position differs from every number and is therefore written. If a new copy
            // sorts second among copies at 1, 2 and 3, it gets 2, the old 2 and 3 become 3 and 4,
            // and the first is not written.
            if (group[i]->position != position)
                moved.append({group[i]->copyId, qint64(position)});
        }
    }
    return t.run([&](SyncTransaction &inner) { return inner.writeColumn(CopiesTable::name(), QStringLiteral("position"), moved); });
}

int CompartmentPositions::compareBy(const SortStep &step, const SortingEngine &engine, const SortableCopy &a,
                                    const SortableCopy &b)
{
    const SortKey keyA = keyOf(step.criterion, engine, a);
    const SortKey keyB = keyOf(step.criterion, engine, b);
    // Decided before the direction is applied, so descending does not bring missing values to the
    // front: 1970, none and 1985 become 1985, 1970, none.
    if (!keyA || !keyB)
        return keyA ? -1 : (keyB ? 1 : 0);
    const int result = compareKeys(*keyA, *keyB);
    return step.descending ? -result : result;
}

std::optional<QString> CompartmentPositions::text(const std::optional<QString> &value)
{
    // A missing value is treated as empty text, so the one check below covers both cases.
    const QString normalised = normalizeText(value.value_or(QString()));
    return normalised.isEmpty() ? std::nullopt : std::optional<QString>(normalised);
}

} // namespace quorvale
