// The copy side of ShelfRepository: placing, moving and putting back copies, and compartment lists.
#include "data/repositories/copy_locations.h"
#include "data/repositories/cover_hash_sql.h"
#include "data/repositories/shelf_repository.h"

#include "data/db/app_database.h"
#include "data/db/column_codec.h"
#include "data/db/tables.h"
#include "data/sync/sync_writer.h"

#include <QHash>

// Lambdas handed to co_await'ed runs are named first: GCC 12 destroys a lambda created inside a
// co_await expression twice.

namespace quorvale {

namespace {

// A compartment's copies in shelf order (the condition filled in).
const QString shelfOrderSql = QStringLiteral(
    "FROM copies c JOIN editions e ON e.id = c.edition_id AND e.deleted = 0 "
    "JOIN releases r ON r.id = e.release_id AND r.deleted = 0 "
    "WHERE c.deleted = 0 AND %1 "
    "ORDER BY c.position IS NULL, c.position, r.artist_norm, COALESCE(r.original_year, e.year), r.title_norm, "
    "c.created_at, c.id");

// Built from shelfOrderSql, which has to be defined above it because constants in a file are
// initialised in order. The %1 of that part stays open until inCompartment fills it.
const QString contentsSql = QStringLiteral(
    "SELECT c.id AS copy_id, c.position, c.edition_id, e.media_type, e.format, e.year, r.title, r.artist_display, "
    "r.original_year, ")
    + coverHashSql + QLatin1Char(' ') + shelfOrderSql;

// Only what placing needs: no cover look-ups for every copy of the compartment.
const QString standingSql = QStringLiteral("SELECT c.id, c.position ") + shelfOrderSql;

// The NULL test matters because a null QVariant converts to 0, which would turn a copy without a
// position into one at position 0.
std::optional<int> optionalInt(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(int(value.toLongLong()));
}

std::optional<QString> optionalText(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

// Supplies the values for placeholders(); both must be built from the same list so that the counts
// agree.
QVariantList argsOf(const QStringList &ids)
{
    QVariantList args;
    for (const QString &id : ids)
        args.append(id);
    return args;
}

// A count of 3 gives "?,?,?". The callers here return early on an empty list, so a count of 0 does
// not arise.
QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QLatin1Char(','));
}

// The query's rows for a compartment's copies; none: the copies without a location.
SqlRows inCompartment(DatabaseConnection &c, const QString &sql, const std::optional<QString> &compartmentId)
{
    // The case without a compartment needs its own text, because a comparison with = NULL is not
    // true for any row in SQL.
    return compartmentId ? c.select(sql.arg(QStringLiteral("c.compartment_id = ?")), {*compartmentId})
                         : c.select(sql.arg(QStringLiteral("c.compartment_id IS NULL")));
}

// The copies of a compartment where they stand, in shelf order.
QList<PreviousLocation> standing(DatabaseConnection &c, const std::optional<QString> &compartmentId)
{
    // Columns are read by index, in the order standingSql selects them.
    const SqlRows rows = inCompartment(c, standingSql, compartmentId);
    QList<PreviousLocation> copies;
    copies.reserve(rows.size());
    for (const SqlRow &row : rows)
        copies.append({row.at(0).toString(), compartmentId, optionalInt(row.at(1))});
    return copies;
}

} // namespace

// The live stream of watchCompartmentContents watches this set, so it has to keep up with the
// tables contentsSql reads.
const QSet<QString> &ShelfRepository::contentsTables()
{
    static const QSet<QString> tables{QStringLiteral("copies"), QStringLiteral("editions"), QStringLiteral("releases"),
                                      QStringLiteral("images")};
    return tables;
}

// Lists the copies in shelf order: numbered ones first by position, then those without a position
// by artist, year and title. A copy whose edition or release is deleted is left out by the joins.
QList<ShelvedCopy> ShelfRepository::contents(DatabaseConnection &c, const std::optional<QString> &compartmentId)
{
    const SqlRows rows = inCompartment(c, contentsSql, compartmentId);
    QList<ShelvedCopy> copies;
    for (const SqlRow &row : rows) {
        ShelvedCopy copy;
        copy.copyId = row.value(QStringLiteral("copy_id")).toString();
        copy.editionId = row.value(QStringLiteral("edition_id")).toString();
        copy.title = row.value(QStringLiteral("title")).toString();
        copy.artistDisplay = row.value(QStringLiteral("artist_display")).toString();
        copy.mediaType = parseEnum<MediaType>(row.value(QStringLiteral("media_type")).toString());
        copy.format = parseReleaseFormat(row.value(QStringLiteral("format")).toString());
        copy.position = optionalInt(row.value(QStringLiteral("position")));
        copy.coverHash = optionalText(row.value(QStringLiteral("cover_hash")));
        // The original year wins over the edition's own, as in the sort order: an album from 1973
        // in a 2011 edition shows 1973.
        copy.year = optionalInt(row.value(QStringLiteral("original_year")));
        if (!copy.year)
            copy.year = optionalInt(row.value(QStringLiteral("year")));
        copies.append(copy);
    }
    return copies;
}

QCoro::Task<QList<ShelvedCopy>> ShelfRepository::compartmentContents(std::optional<QString> compartmentId)
{
    auto work = [compartmentId](DatabaseConnection &c) { return contents(c, compartmentId); };
    co_return co_await _db.run(std::move(work));
}

// Puts the copies before the anchor and renumbers the target from 1. With A, B, C, D at 1 to 4,
// placing C before B gives A, C, B, D: only C (now 2) and B (now 3) are written, and the result
// holds their old positions 3 and 2. Copies pushed along are part of the result too, so undo can
// put them back.
QList<PreviousLocation> ShelfRepository::placeCopies(SyncTransaction &t, const QStringList &copyIds,
                                                     const std::optional<QString> &compartmentId,
                                                     const std::optional<QString> &anchorCopyId)
{
    if (copyIds.isEmpty())
        return {};
    // Repeats are dropped at their first occurrence. The order of the ids becomes the order on the
    // shelf, and a repeated id would otherwise be inserted twice.
    QStringList moving;
    for (const QString &id : copyIds) {
        if (!moving.contains(id))
            moving.append(id);
    }
    const QSet<QString> movingSet(moving.begin(), moving.end());
    // Collects the target and the compartments the copies come from, since both ends change.
    CompartmentIds touched{compartmentId};
    QHash<QString, PreviousLocation> previous;
    for (const SqlRow &row : t.connection().select(
             QStringLiteral("SELECT id, compartment_id, position FROM copies WHERE deleted = 0 AND id IN (%1)")
                 .arg(placeholders(moving.size())),
             argsOf(moving))) {
        const PreviousLocation location{row.at(0).toString(), optionalText(row.at(1)), optionalInt(row.at(2))};
        touched.append(location.compartmentId);
        previous.insert(location.copyId, location);
    }
    // Read before the first write, so it shows the compartment as it was. Copies standing there
    // are recorded as well, because renumbering may change them.
    const QList<PreviousLocation> listed = standing(t.connection(), compartmentId);
    for (const PreviousLocation &copy : listed) {
        if (!previous.contains(copy.copyId))
            previous.insert(copy.copyId, copy);
    }
    QStringList order;
    for (const PreviousLocation &copy : listed) {
        if (!movingSet.contains(copy.copyId))
            order.append(copy.copyId);
    }
    // At the end by default, which also covers an anchor that does not stand in this compartment.
    qsizetype insertAt = order.size();
    if (anchorCopyId) {
        qsizetype anchor = -1;
        for (qsizetype i = 0; i < listed.size() && anchor < 0; ++i) {
            if (listed.at(i).copyId == *anchorCopyId)
                anchor = i;
        }
        // If the anchor is itself being moved, the next copy that stays takes its place. Moving B
        // and C before B in A, B, C, D leaves A and D; the walk passes B and C and stops at D, so
        // the result is A, B, C, D again. If only moving copies follow, they go to the end.
        for (qsizetype i = anchor; anchor >= 0 && i < listed.size(); ++i) {
            if (!movingSet.contains(listed.at(i).copyId)) {
                insertAt = order.indexOf(listed.at(i).copyId);
                break;
            }
        }
    }
    QStringList inserted;
    // Ids of deleted or unknown copies have no recorded location and are dropped here.
    for (const QString &id : moving) {
        if (previous.contains(id))
            inserted.append(id);
    }
    // Adding i keeps the copies in the order they were given.
    for (qsizetype i = 0; i < inserted.size(); ++i)
        order.insert(insertAt + i, inserted.at(i));

    QList<PreviousLocation> result;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const PreviousLocation &before = previous.value(order.at(i));
        const int position = int(i + 1);
        // A copy already in the right place is neither written nor reported, so undo touches only
        // what changed. A copy without a position is not equal to a number and therefore gets one.
        if (before.compartmentId == compartmentId && before.position == position)
            continue;
        result.append(before);
        CopiesCompanion row;
        row.id = before.copyId;
        row.position = std::optional<qint64>(position);
        // Copies that only shift already stand in this compartment, so their row carries just the
        // new position.
        if (movingSet.contains(before.copyId))
            row.compartmentId = compartmentId;
        t.upsert(row);
    }
    // Runs after the writes, once the touched compartments have their new contents.
    _positions->arrange(t, touched);
    return result;
}

// Parameters are taken by value and copied into the lambda, because references could dangle once
// the coroutine is suspended. An empty list returns without starting a transaction.
QCoro::Task<QList<PreviousLocation>> ShelfRepository::placeCopies(QStringList copyIds,
                                                                  std::optional<QString> compartmentId,
                                                                  std::optional<QString> anchorCopyId)
{
    if (copyIds.isEmpty())
        co_return {};
    auto work = [this, copyIds, compartmentId, anchorCopyId](SyncTransaction &t) {
        return placeCopies(t, copyIds, compartmentId, anchorCopyId);
    };
    co_return co_await _writer.run(std::move(work));
}

QCoro::Task<QList<PreviousLocation>> ShelfRepository::placeCopy(QString copyId, std::optional<QString> compartmentId,
                                                                std::optional<QString> anchorCopyId)
{
    QStringList ids{copyId};
    co_return co_await placeCopies(std::move(ids), compartmentId, anchorCopyId);
}

// Moves without renumbering the copies already there, unlike placeCopies, and reports nothing for
// undo. Without appendPositions, or without a compartment, the copies are written with no
// position.
void ShelfRepository::moveCopies(SyncTransaction &t, const QStringList &copyIds,
                                 const std::optional<QString> &compartmentId, bool appendPositions)
{
    // Has to be read before the writes, which overwrite the compartments the copies came from.
    CompartmentIds touched = CopyLocations::compartmentsOf(t.connection(), copyIds);
    touched.append(compartmentId);
    std::optional<int> next;
    if (appendPositions && compartmentId) {
        const QVariant highest = t.connection().selectValue(
            QStringLiteral("SELECT MAX(position) AS m FROM copies WHERE compartment_id = ? AND deleted = 0"),
            {*compartmentId});
        // With a highest position of 7, two copies get 8 and 9. MAX is NULL when the compartment
        // is empty or none of its copies has a position; the new ones then get no position either.
        if (!highest.isNull())
            next = int(highest.toLongLong()) + 1;
    }
    for (const QString &id : copyIds) {
        CopyLocations::write(t, id, compartmentId, next);
        if (next)
            ++*next;
    }
    _positions->arrange(t, touched);
}

QCoro::Task<void> ShelfRepository::moveCopies(QStringList copyIds, std::optional<QString> compartmentId,
                                              bool appendPositions)
{
    auto work = [this, copyIds, compartmentId, appendPositions](SyncTransaction &t) {
        moveCopies(t, copyIds, compartmentId, appendPositions);
    };
    co_await _writer.run(std::move(work));
}

// Moves the live copies of the editions. Reading and writing share one transaction, so the
// returned locations are the ones that were replaced.
QCoro::Task<QList<PreviousLocation>> ShelfRepository::moveEditions(QStringList editionIds,
                                                                   std::optional<QString> compartmentId)
{
    if (editionIds.isEmpty())
        co_return {};
    auto work = [this, editionIds, compartmentId](SyncTransaction &t) {
        QList<PreviousLocation> result;
        QStringList moving;
        for (const SqlRow &row : t.connection().select(
                 QStringLiteral("SELECT id, compartment_id, position FROM copies WHERE deleted = 0 AND edition_id IN (%1)")
                     .arg(placeholders(editionIds.size())),
                 argsOf(editionIds))) {
            const PreviousLocation location{row.at(0).toString(), optionalText(row.at(1)), optionalInt(row.at(2))};
            // The result includes copies that already stand in the target, but only the others are
            // moved, so the ones in place keep their position.
            result.append(location);
            if (location.compartmentId != compartmentId)
                moving.append(location.copyId);
        }
        moveCopies(t, moving, compartmentId, true);
        return result;
    };
    co_return co_await _writer.run(std::move(work));
}

// Takes the lists returned by placeCopies and moveEditions and writes those locations back in one
// transaction.
QCoro::Task<void> ShelfRepository::restoreLocations(QList<PreviousLocation> previous)
{
    auto work = [this, previous = std::move(previous)](SyncTransaction &t) {
        CopyLocations::restore(t, *_positions, previous);
    };
    co_await _writer.run(std::move(work));
}

} // namespace quorvale
