/*
 * Looks up the compartments copies stand in and writes their locations through a transaction. A
 * restore notes the present compartments, writes each recorded location back through write(), and
 * then has the compartments left and entered arranged together. It reads through the connection of
 * the transaction it writes to, so the order of reading and writing matters.
 */
#include "data/repositories/copy_locations.h"

#include "data/db/column_codec.h"
#include "data/db/database_connection.h"
#include "data/db/tables.h"
#include "data/sync/sync_transaction.h"

#include <QHash>

namespace quorvale {

namespace {

// A count of 3 gives "?,?,?", one mark for each bound id.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

} // namespace

CompartmentIds CopyLocations::compartmentsOf(DatabaseConnection &c, const QStringList &copyIds)
{
    const QSet<QString> unique(copyIds.begin(), copyIds.end());
    if (unique.isEmpty())
        return {};
    QVariantList args;
    for (const QString &id : unique)
        args.append(id);
    CompartmentIds found;
    QSet<QString> seen;
    bool none = false;
    for (const SqlRow &row :
         c.select(QStringLiteral("SELECT compartment_id FROM copies WHERE id IN (%1)").arg(placeholders(args.size())), args)) {
        const QVariant value = row.at(0);
        if (value.isNull()) {
            // Copies without a compartment share one none entry: rows A, null, A, null yield A and
            // none.
            if (!none)
                found.append(std::nullopt);
            none = true;
        } else if (!seen.contains(value.toString())) {
            seen.insert(value.toString());
            found.append(value.toString());
        }
    }
    return found;
}

void CopyLocations::write(SyncTransaction &t, const QString &copyId, const std::optional<QString> &compartmentId,
                          std::optional<int> position)
{
    CopiesCompanion row;
    row.id = copyId;
    row.compartmentId = compartmentId;
    row.position = position ? std::optional<qint64>(*position) : std::nullopt;
    t.upsert(row);
}

bool CopyLocations::isLiveCompartment(DatabaseConnection &c, const QString &compartmentId)
{
    // The query yields a constant 1, so a null value means that no row matched.
    return !c.selectValue(QStringLiteral("SELECT 1 FROM compartments k JOIN shelves s ON s.id = k.shelf_id AND "
                                         "s.deleted = 0 WHERE k.id = ? AND k.deleted = 0"),
                          {compartmentId})
                .isNull();
}

void CopyLocations::restore(SyncTransaction &t, CompartmentPositions &positions, const QList<PreviousLocation> &previous)
{
    QStringList ids;
    for (const PreviousLocation &entry : previous)
        ids.append(entry.copyId);
    // Read before the first write; afterwards the query would report the restored compartments,
    // and those the copies are leaving would not be arranged.
    CompartmentIds touched = compartmentsOf(t.connection(), ids);
    // Answers by compartment, so several copies going back to one compartment cost a single
    // lookup.
    QHash<QString, bool> live;
    for (const PreviousLocation &entry : previous) {
        std::optional<QString> compartment = entry.compartmentId;
        std::optional<int> position = entry.position;
        if (compartment) {
            auto known = live.find(*compartment);
            if (known == live.end())
                known = live.insert(*compartment, isLiveCompartment(t.connection(), *compartment));
            if (!*known) {
                compartment.reset();
                // The position goes too, so that none is stored without a compartment.
                position.reset();
            }
        }
        touched.append(compartment);
        write(t, entry.copyId, compartment, position);
    }
    positions.arrange(t, touched);
}

} // namespace quorvale
