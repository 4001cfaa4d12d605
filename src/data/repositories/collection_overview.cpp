/*
 * Answers questions about the whole collection with SQL on the connection it is given and keeps no
 * results between calls. The counters come from one statement made of scalar subqueries. Genre and
 * style names are stored as lists, so they are read row by row, then split, merged and sorted in
 * memory. Grouping folds each spelling with the same key function that callers can use, so a
 * caller's key can be compared with a group's. Rows marked deleted are left out of each counter
 * and list.
 */
#include "data/repositories/collection_overview.h"

#include "core/normalize.h"
#include "data/db/database_connection.h"
#include "data/db/string_list_converter.h"
#include "data/repositories/row_values.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <set>

namespace quorvale {

namespace {

// Ends inside its WHERE clause so that stats() can append more conditions with AND; those
// conditions rely on the aliases c and e.
const QString kLiveCopies = QStringLiteral("SELECT COUNT(*) FROM copies c JOIN editions e ON e.id = c.edition_id "
                                           "WHERE c.deleted = 0 AND e.deleted = 0");

QStringList distinctList(DatabaseConnection &c, const QString &column)
{
    // DISTINCT compares whole stored lists, so an entry found in two different lists still arrives
    // twice; the set drops the repeat and sorts.
    std::set<QString> all;
    // A column name cannot be a bound argument, so it is put into the text; callers pass fixed
    // names.
    const SqlRows rows = c.select(QStringLiteral("SELECT DISTINCT r.%1 AS v FROM releases r JOIN editions e ON e.release_id = r.id "
                                                 "AND e.deleted = 0 WHERE r.deleted = 0")
                                      .arg(column));
    for (const SqlRow &row : rows) {
        for (const QString &entry : StringListConverter::fromSql(rowvalue::text(row, "v")))
            all.insert(entry);
    }
    return QStringList(all.begin(), all.end());
}

QStringList distinctSpellings(const QStringList &list)
{
    QStringList unique = list;
    unique.removeDuplicates();
    return unique;
}

} // namespace

const QSet<QString> &CollectionOverview::statsTables()
{
    static const QSet<QString> names{QStringLiteral("copies"), QStringLiteral("editions"), QStringLiteral("shelves")};
    return names;
}

CollectionStats CollectionOverview::stats(DatabaseConnection &c)
{
    // A SELECT without FROM gives exactly one row, which is why the result is dereferenced below.
    // Editions are counted DISTINCT because the join gives an edition with three live copies three
    // rows.
    const std::optional<SqlRow> row = c.selectOne(
        QStringLiteral("SELECT (%1 AND e.media_type = 'vinyl') AS vinyl, (%1 AND e.media_type = 'cd') AS cd, "
                       "(SELECT COUNT(DISTINCT e.id) FROM editions e JOIN copies c ON c.edition_id = e.id AND c.deleted = 0 "
                       "WHERE e.deleted = 0) AS editions, (%1) AS copies, (SELECT COUNT(*) FROM shelves WHERE deleted = 0) AS shelves, "
                       "(%1 AND c.compartment_id IS NULL) AS unlocated")
            .arg(kLiveCopies));
    using namespace rowvalue;
    // The values are matched to the fields of CollectionStats by position, so their order here
    // must follow the declaration.
    return CollectionStats{int(integer(*row, "vinyl")),  int(integer(*row, "cd")),      int(integer(*row, "editions")),
                           int(integer(*row, "copies")), int(integer(*row, "shelves")), int(integer(*row, "unlocated"))};
}

QStringList CollectionOverview::allGenres(DatabaseConnection &c)
{
    return distinctList(c, QStringLiteral("genres"));
}

QStringList CollectionOverview::allStyles(DatabaseConnection &c)
{
    return distinctList(c, QStringLiteral("styles"));
}

QString CollectionOverview::groupKey(const QString &spelling)
{
    return normalizeText(spelling).remove(u' ');
}

QList<GenreGroup> CollectionOverview::genreGroups(DatabaseConnection &c)
{
    QStringList keys; // first appearance
    QHash<QString, QMap<QString, int>> genreCounts;
    QHash<QString, QSet<QString>> styleSpellings;
    // EXISTS instead of a join gives a release with several live editions one row, so its genres
    // count once.
    const SqlRows rows = c.select(QStringLiteral("SELECT r.genres AS g, r.styles AS s FROM releases r WHERE r.deleted = 0 AND "
                                                 "EXISTS (SELECT 1 FROM editions e WHERE e.release_id = r.id AND e.deleted = 0)"));
    for (const SqlRow &row : rows) {
        // Repeats within one release are dropped so that each release adds at most one to a
        // spelling's count.
        for (const QString &genre : distinctSpellings(StringListConverter::fromSql(rowvalue::text(row, "g")))) {
            const QString key = groupKey(genre);
            if (key.isEmpty())
                continue;
            // Must come before the increment, which creates the key.
            if (!genreCounts.contains(key))
                keys.append(key);
            ++genreCounts[key][genre];
        }
        // Styles go to a map of their own and start no group: a style whose key no genre has is
        // not shown.
        for (const QString &style : StringListConverter::fromSql(rowvalue::text(row, "s"))) {
            const QString key = groupKey(style);
            if (!key.isEmpty())
                styleSpellings[key].insert(style);
        }
    }
    QList<GenreGroup> groups;
    for (const QString &key : std::as_const(keys)) {
        const QMap<QString, int> &counts = genreCounts[key];
        QString label;
        // The most frequent spelling becomes the label: with "Hip Hop" on 2 releases and "Hip-Hop"
        // on 5, the label is "Hip-Hop".
        int best = -1;
        for (auto it = counts.begin(); it != counts.end(); ++it) { // ascending spelling: the first wins a tie
            if (it.value() > best) {
                best = it.value();
                label = it.key();
            }
        }
        std::set<QString> spellings(counts.keyBegin(), counts.keyEnd());
        for (const QString &style : styleSpellings.value(key))
            spellings.insert(style);
        groups.append({key, label, QStringList(spellings.begin(), spellings.end())});
    }
    std::stable_sort(groups.begin(), groups.end(), [](const GenreGroup &a, const GenreGroup &b) { return a.label < b.label; });
    return groups;
}

} // namespace quorvale
