/*
 * Creates, changes and deletes shelves and compartments, and reads them back with their counts and
 * spines. Changes go through the sync writer, in one transaction where several rows belong
 * together; reads run on the database. The methods that take a transaction or connection do the
 * work, and the coroutines wrap them so the same steps can also be part of a larger run. Deletion
 * works from the inside out: copies lose their location, then the compartment goes, then the
 * shelf. The watch methods pair a read with the tables whose changes should repeat it.
 */
#include "data/repositories/shelf_repository.h"

#include "core/ids.h"
#include "data/db/app_database.h"
#include "data/db/column_codec.h"
#include "data/db/tables.h"
#include "data/repositories/copy_locations.h"
#include "data/repositories/shelf_spine_cache.h"
#include "data/sync/sync_writer.h"
#include "l10n/l10n_lookup.h"

#include <QHash>

// Lambdas handed to co_await'ed runs are named first: GCC 12 destroys a lambda created inside a
// co_await expression twice.

namespace quorvale {

namespace {

// Written by rememberCompartment and read by lastCompartment; both must use the same key.
const QString lastCompartmentKey = QStringLiteral("location.lastCompartment");

std::optional<qint64> optional64(std::optional<int> value)
{
    return value ? std::optional<qint64>(*value) : std::nullopt;
}

// The joins check the remembered id against live rows, so a compartment that was deleted, or whose
// shelf was, gives no row and not a stale id.
const QString lastCompartmentSql = QStringLiteral(
    "SELECT k.id FROM app_settings a JOIN compartments k ON k.id = a.value AND k.deleted = 0 "
    "JOIN shelves s ON s.id = k.shelf_id AND s.deleted = 0 WHERE a.key = ?");

} // namespace

ShelfRepository::ShelfRepository(AppDatabase &db, SyncWriter &writer)
    : _db(db), _writer(writer), _positions(CompartmentPositions::of(writer))
{
}

// Letters for a zero-based index, counted like spreadsheet columns: 0 is A, 25 is Z, 26 is AA, 701
// is ZZ and 702 is AAA. The index must not be negative.
QString ShelfRepository::compartmentName(int index)
{
    QString name;
    int c = index;
    while (true) {
        name.prepend(QChar(u'A' + c % 26));
        if (c / 26 < 1)
            break;
        // The minus one is needed because these letters have no zero digit; without it 26 would
        // become BA.
        c = c / 26 - 1;
    }
    return name;
}

// The shelf and its compartments are written in one transaction, so a failure does not leave a
// shelf with only some of them.
QCoro::Task<QString> ShelfRepository::createShelf(QString name, NewShelf options)
{
    auto work = [name = std::move(name), options = std::move(options)](SyncTransaction &t) {
        const QString id = newId();
        ShelvesCompanion shelf;
        shelf.id = id;
        shelf.name = name;
        shelf.description = options.description;
        shelf.room = options.room;
        shelf.color = options.color;
        // Places the shelf after the live ones: the first gets 0, and after a highest value of 2
        // the next gets 3.
        shelf.sortOrder = t.connection()
                              .selectValue(QStringLiteral("SELECT COALESCE(MAX(sort_order), -1) + 1 AS n FROM "
                                                          "shelves WHERE deleted = 0"))
                              .toLongLong();
        shelf.columns = optional64(options.columns);
        t.upsert(shelf);
        for (int i = 0; i < options.compartmentCount; ++i) {
            // Compartments beyond the given specs take the first one: with two specs and four
            // compartments, the third and fourth use the first spec. Without specs they are
            // created with none.
            std::optional<CompartmentSpec> spec;
            if (i < options.specs.size())
                spec = options.specs.at(i);
            else if (!options.specs.isEmpty())
                spec = options.specs.first();
            const QString compartment = currentL10n().appDefaultCompartmentName(compartmentName(i));
            createCompartment(t, compartment, id, spec ? spec->capacity : std::nullopt, std::nullopt, spec);
        }
        return id;
    };
    co_return co_await _writer.run(std::move(work));
}

// Sets the fields passed in, including those that are none, so a caller hands over the current
// value of whatever should stay. The sort order is left out, and the shelf keeps its place.
QCoro::Task<void> ShelfRepository::updateShelf(QString shelfId, QString name, std::optional<QString> description,
                                               std::optional<QString> room, qint64 color, std::optional<int> columns)
{
    ShelvesCompanion shelf;
    shelf.id = shelfId;
    shelf.name = name;
    shelf.description = description;
    shelf.room = room;
    shelf.color = color;
    shelf.columns = optional64(columns);
    co_await _writer.upsert(shelf);
}

// Compartments go before the shelf, because deleting one is what clears the location of its
// copies. Deleting only the shelf would leave copies pointing at a place that is no longer shown.
QCoro::Task<void> ShelfRepository::deleteShelf(QString shelfId)
{
    auto work = [shelfId](SyncTransaction &t) {
        for (const SqlRow &row : t.connection().select(
                 QStringLiteral("SELECT id FROM compartments WHERE shelf_id = ? AND deleted = 0"), {shelfId})) {
            const QString compartment = row.at(0).toString();
            t.run([&](SyncTransaction &inner) { deleteCompartment(inner, compartment); });
        }
        t.softDelete(ShelvesTable::name(), shelfId);
    };
    co_await _writer.run(std::move(work));
}

// Adds the compartment at the end of its shelf; the sort order counts within that shelf alone.
QString ShelfRepository::createCompartment(SyncTransaction &t, const QString &name, const QString &shelfId,
                                           std::optional<int> capacity, const std::optional<QString> &description,
                                           const std::optional<CompartmentSpec> &spec)
{
    const QString id = newId();
    CompartmentsCompanion row = spec ? spec->toCompanion() : CompartmentSpec{}.toCompanion();
    // Without a spec the default one fills the row, but its media value is replaced by none.
    if (!spec) {
        row.media = std::optional<QString>();
    }
    row.id = id;
    row.shelfId = shelfId;
    row.name = name;
    row.description = description;
    row.sortOrder = t.connection()
                        .selectValue(QStringLiteral("SELECT COALESCE(MAX(sort_order), -1) + 1 AS n FROM compartments "
                                                    "WHERE shelf_id = ? AND deleted = 0"),
                                     {shelfId})
                        .toLongLong();
    // An explicit capacity wins over the spec's: 40 with a spec of 60 stores 40. The test is for
    // presence, so an explicit 0 wins as well.
    row.capacity = optional64(capacity ? capacity : (spec ? spec->capacity : std::nullopt));
    t.upsert(row);
    return id;
}

QCoro::Task<QString> ShelfRepository::createCompartment(QString name, QString shelfId, std::optional<int> capacity,
                                                        std::optional<QString> description,
                                                        std::optional<CompartmentSpec> spec)
{
    auto work = [=](SyncTransaction &t) { return createCompartment(t, name, shelfId, capacity, description, spec); };
    co_return co_await _writer.run(std::move(work));
}

// Replaces the fields the spec provides along with name and description. Shelf and sort order are
// not set here, so editing does not move the compartment.
QCoro::Task<void> ShelfRepository::updateCompartment(QString compartmentId, QString name,
                                                     std::optional<QString> description, CompartmentSpec spec)
{
    CompartmentsCompanion row = spec.toCompanion();
    row.id = compartmentId;
    row.name = name;
    row.description = description;
    co_await _writer.upsert(row);
}

// The copies are kept: they lose compartment and position first and then appear among the copies
// without a location.
void ShelfRepository::deleteCompartment(SyncTransaction &t, const QString &compartmentId)
{
    for (const SqlRow &row : t.connection().select(
             QStringLiteral("SELECT id FROM copies WHERE compartment_id = ? AND deleted = 0"), {compartmentId}))
        CopyLocations::write(t, row.at(0).toString(), std::nullopt, std::nullopt);
    t.softDelete(CompartmentsTable::name(), compartmentId);
}

QCoro::Task<void> ShelfRepository::deleteCompartment(QString compartmentId)
{
    auto work = [compartmentId](SyncTransaction &t) { deleteCompartment(t, compartmentId); };
    co_await _writer.run(std::move(work));
}

// One transaction for the whole list, so the specs are saved together or not at all. Names and
// descriptions are not set here.
QCoro::Task<void> ShelfRepository::saveCompartmentSpecs(QList<std::pair<QString, CompartmentSpec>> specs)
{
    auto work = [specs = std::move(specs)](SyncTransaction &t) {
        for (const auto &[id, spec] : specs) {
            CompartmentsCompanion row = spec.toCompanion();
            row.id = id;
            t.upsert(row);
        }
    };
    co_await _writer.run(std::move(work));
}

const QSet<QString> &ShelfRepository::shelvesTables()
{
    static const QSet<QString> tables{QStringLiteral("shelves"), QStringLiteral("compartments"),
                                      QStringLiteral("copies"),  QStringLiteral("editions"),
                                      QStringLiteral("images"),  QStringLiteral("image_features")};
    return tables;
}

// Compartments are matched to shelves in memory after two queries. A shelf without compartments
// stays in the list, while a live compartment whose shelf is deleted is left out. Equal sort
// orders fall back to the name.
QList<ShelfLayout> ShelfRepository::layout(DatabaseConnection &c)
{
    const QList<ShelfRow> shelfRows =
        c.selectRows<ShelvesTable>(QStringLiteral("WHERE deleted = 0 ORDER BY sort_order, name"));
    const QList<CompartmentRow> compartmentRows =
        c.selectRows<CompartmentsTable>(QStringLiteral("WHERE deleted = 0 ORDER BY sort_order, name"));
    QList<ShelfLayout> result;
    for (const ShelfRow &shelf : shelfRows) {
        ShelfLayout entry{shelf, {}};
        for (const CompartmentRow &compartment : compartmentRows) {
            if (compartment.shelfId == shelf.id)
                entry.compartments.append(compartment);
        }
        result.append(entry);
    }
    return result;
}

// Joins the layout with the cached contents of the compartments. The layout decides what is
// listed; the cache only adds counts and spines.
QList<ShelfWithStats> ShelfRepository::shelves(DatabaseConnection &c)
{
    const ShelfSpineCache &standing = ShelfSpineCache::of(c);
    QList<ShelfWithStats> result;
    for (const ShelfLayout &entry : layout(c)) {
        ShelfWithStats stats{entry.shelf, {}};
        for (const CompartmentRow &compartment : entry.compartments) {
            const auto found = standing.compartments().constFind(compartment.id);
            // A compartment missing from the cache is still listed, with zero counts and no
            // spines, so that empty ones remain visible.
            if (found == standing.compartments().cend())
                stats.compartments.append({compartment, 0, 0, {}});
            else
                stats.compartments.append({compartment, found->vinyl, found->cd, found->spines});
        }
        result.append(stats);
    }
    return result;
}

QCoro::Task<QList<ShelfWithStats>> ShelfRepository::getShelves()
{
    auto work = [](DatabaseConnection &c) { return shelves(c); };
    co_return co_await _db.run(std::move(work));
}

// The callback holds this, so the repository has to outlive the stream.
std::shared_ptr<LiveStream<QList<ShelfWithStats>>> ShelfRepository::watchShelves()
{
    return LiveStream<QList<ShelfWithStats>>::create(_db, shelvesTables(), [this] { return getShelves(); });
}

std::shared_ptr<LiveStream<std::optional<QString>>> ShelfRepository::watchLastCompartment()
{
    // Compartments and shelves are watched besides the setting, because deleting either can change
    // the answer while the stored id stays the same.
    const QSet<QString> tables{QStringLiteral("app_settings"), CompartmentsTable::name(), ShelvesTable::name()};
    return LiveStream<std::optional<QString>>::create(_db, tables, [this] { return lastCompartment(); });
}

std::shared_ptr<LiveStream<QList<ShelvedCopy>>> ShelfRepository::watchCompartmentContents(std::optional<QString> compartmentId)
{
    return LiveStream<QList<ShelvedCopy>>::create(
        _db, contentsTables(), [this, compartmentId] { return compartmentContents(compartmentId); });
}

// None is ignored, so choosing no location keeps the compartment remembered before.
QCoro::Task<void> ShelfRepository::rememberCompartment(std::optional<QString> compartmentId)
{
    if (compartmentId)
        co_await _db.setSetting(lastCompartmentKey, compartmentId);
}

QCoro::Task<std::optional<QString>> ShelfRepository::lastCompartment()
{
    auto work = [](DatabaseConnection &c) {
        const QVariant id = c.selectValue(lastCompartmentSql, {lastCompartmentKey});
        return id.isNull() ? std::nullopt : std::optional<QString>(id.toString());
    };
    co_return co_await _db.run(std::move(work));
}

} // namespace quorvale
