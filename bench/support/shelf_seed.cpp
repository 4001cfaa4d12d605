/*
 * Reshapes a filled collection for shelf benchmarks: it picks the two fullest compartments, tops
 * up the first, renumbers both and then reads the copy ids back in their new order.
 */
#include "support/shelf_seed.h"

#include "data/db/database_connection.h"

namespace quorvale::bench {

namespace {

QStringList texts(const SqlRows &rows)
{
    QStringList values;
    for (const SqlRow &row : rows)
        values.append(row.at(0).toString());
    return values;
}

} // namespace

BusiestCompartments fillBusiestCompartment(DatabaseConnection &c, int fill)
{
    BusiestCompartments made;
    // Equal counts are settled by id, so the choice is repeatable. At least two compartments must
    // hold undeleted copies, as both rows are read below.
    const QStringList busiest = texts(c.select(QStringLiteral(
        "SELECT compartment_id FROM copies WHERE deleted = 0 AND compartment_id IS NOT NULL "
        "GROUP BY compartment_id ORDER BY COUNT(*) DESC, compartment_id LIMIT 2")));
    made.target = busiest.at(0);
    made.source = busiest.at(1);
    const QSet<QString> copies{QStringLiteral("copies")};
    // With fill 500 and 120 copies present, 380 move in. MAX(0, ...) matters when the compartment
    // already holds more, because SQLite reads a negative LIMIT as no limit.
    c.execute(QStringLiteral("UPDATE copies SET compartment_id = ?1 WHERE id IN (SELECT id FROM copies WHERE deleted = 0 "
                             "AND (compartment_id IS NULL OR compartment_id NOT IN (?1, ?2)) ORDER BY id LIMIT "
                             "MAX(0, ?3 - (SELECT COUNT(*) FROM copies WHERE compartment_id = ?1 AND deleted = 0)))"),
              {made.target, made.source, fill}, copies);
    // Copies that moved in still carry positions from elsewhere, so both compartments are numbered
    // afresh from 1 without gaps.
    for (const QString &compartment : {made.target, made.source})
        c.execute(QStringLiteral("UPDATE copies SET position = (SELECT n FROM (SELECT id, ROW_NUMBER() OVER (ORDER BY id) AS n "
                                 "FROM copies WHERE compartment_id = ?1 AND deleted = 0) AS o WHERE o.id = copies.id) "
                                 "WHERE compartment_id = ?1 AND deleted = 0"),
                  {compartment}, copies);
    c.execute(QStringLiteral("INSERT OR REPLACE INTO synced_prefs (id, value, created_at, updated_at, deleted) "
                             "VALUES ('shelves.compartmentOrder', 'manual', 1, 1, 0)"),
              {}, {QStringLiteral("synced_prefs")});
    const QString ordered = QStringLiteral("SELECT id FROM copies WHERE compartment_id = ? AND deleted = 0 ORDER BY position");
    made.targetCopies = texts(c.select(ordered, {made.target}));
    made.sourceCopies = texts(c.select(ordered, {made.source}));
    return made;
}

} // namespace quorvale::bench
