#include "data/repositories/collection_list_sql.h"

#include "data/db/column_codec.h"
#include "data/db/string_list_converter.h"
#include "data/repositories/place_label.h"
#include "data/repositories/row_values.h"

#include <QHash>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quorvale {

namespace {

// inch7, vinylSingle and vinylEp as an SQL list of quoted names: what separates EPs and singles
// from LPs among vinyl editions.
const QString &epFormats()
{
    static const QString formats = [] {
        QStringList quoted;
        for (ReleaseFormat format : {ReleaseFormat::inch7, ReleaseFormat::vinylSingle, ReleaseFormat::vinylEp})
            quoted.append(u'\'' + enumName(format) + u'\'');
        return quoted.join(QStringLiteral(", "));
    }();
    return formats;
}

// The values of the copies that the views filter by.
const QString kCopyCounts = QStringLiteral(
    "COUNT(c.id) AS copy_count, "
    "SUM(CASE WHEN c.compartment_id IS NULL THEN 1 ELSE 0 END) AS unlocated");
const QString kReleaseEditions = QStringLiteral(
    "(SELECT COUNT(DISTINCT e2.id) FROM editions e2 JOIN copies c3 ON c3.edition_id = e2.id AND c3.deleted = 0 "
    "WHERE e2.release_id = e.release_id AND e2.deleted = 0) AS release_editions");
const QString kSelect = QStringLiteral(
    "SELECT e.id AS edition_id, e.release_id, r.title, r.artist_display, e.year, r.original_year, "
    "e.media_type, e.format, e.label, e.catalog_number, "
    // A front image of the edition itself before one of its release, the lowest sort order first.
    // (SQLite refuses a reference to the outer row in a sub-select's ORDER BY, hence two sub-selects.)
    "COALESCE((SELECT i.hash FROM images i WHERE i.deleted = 0 AND i.kind = 'front' AND i.owner_id = e.id ORDER BY i.sort_order LIMIT 1), "
    "(SELECT i.hash FROM images i WHERE i.deleted = 0 AND i.kind = 'front' AND i.owner_id = r.id ORDER BY i.sort_order LIMIT 1)) AS cover_hash, ")
    + kCopyCounts + QStringLiteral(", MAX(c.created_at) AS last_added, "
    "(SELECT s.name || char(31) || k.name FROM copies c2 JOIN compartments k ON k.id = c2.compartment_id AND k.deleted = 0 "
    "JOIN shelves s ON s.id = k.shelf_id AND s.deleted = 0 WHERE c2.edition_id = e.id AND c2.deleted = 0 LIMIT 1) AS location, ")
    + kReleaseEditions;
// The duplicates view's condition (copy_count > 1 OR release_editions > 1) asked of one edition e:
// a second live copy, or another live edition of its release with a live copy.
const QString kDuplicate = QStringLiteral(
    "((SELECT COUNT(*) FROM copies c WHERE c.edition_id = e.id AND c.deleted = 0) > 1 "
    "OR EXISTS (SELECT 1 FROM editions e2 WHERE e2.release_id = e.release_id AND e2.id <> e.id AND e2.deleted = 0 "
    "AND EXISTS (SELECT 1 FROM copies c3 WHERE c3.edition_id = e2.id AND c3.deleted = 0)))");
const QString kFrom = QStringLiteral(
    " FROM editions e JOIN releases r ON r.id = e.release_id AND r.deleted = 0 "
    "JOIN copies c ON c.edition_id = e.id AND c.deleted = 0");

QString viewTerm(CollectionView view)
{
    switch (view) {
    case CollectionView::vinyl:
        return QStringLiteral("e.media_type = 'vinyl'");
    case CollectionView::vinylLp:
        return QStringLiteral("e.media_type = 'vinyl' AND e.format NOT IN (") + epFormats() + u')';
    case CollectionView::vinylEp:
        return QStringLiteral("e.media_type = 'vinyl' AND e.format IN (") + epFormats() + u')';
    case CollectionView::cd:
        return QStringLiteral("e.media_type = 'cd'");
    case CollectionView::all:
    case CollectionView::recent:
    case CollectionView::unlocated:
    case CollectionView::duplicates:
        break;
    }
    return {};
}

// A release one of whose genres or styles equals one of the spellings exactly: the stored lists
// are JSON array texts, so the spelling is searched in its JSON string form.
QString groupTerm(const QStringList &spellings, QVariantList &args)
{
    QStringList clauses;
    for (const QString &spelling : spellings) {
        const QString quoted = QString::fromStdString(nlohmann::json(spelling.toStdString()).dump());
        clauses.append(QStringLiteral("instr(COALESCE(r.genres, ''), ?) > 0 OR instr(COALESCE(r.styles, ''), ?) > 0"));
        args << quoted << quoted;
    }
    return u'(' + clauses.join(QStringLiteral(" OR ")) + u')';
}

// The terms the list is ordered by; only the first follows the direction.
QStringList sortTerms(const CollectionQuery &query)
{
    switch (CollectionListSql::sortOf(query)) {
    case CollectionSort::artist:
    case CollectionSort::genre:
        return {QStringLiteral("r.artist_norm"), QStringLiteral("COALESCE(r.original_year, e.year)"), QStringLiteral("r.title_norm")};
    case CollectionSort::title:
        return {QStringLiteral("r.title_norm"), QStringLiteral("r.artist_norm")};
    case CollectionSort::year:
        return {QStringLiteral("COALESCE(r.original_year, e.year)"), QStringLiteral("r.artist_norm"), QStringLiteral("r.title_norm")};
    case CollectionSort::added:
        return {QStringLiteral("MAX(c.created_at)")};
    case CollectionSort::recordLabel:
        return {QStringLiteral("COALESCE(e.label, '')"), QStringLiteral("e.catalog_number_norm")};
    }
    return {};
}

QString sortColumn(int index)
{
    return QStringLiteral("sort_key_%1").arg(index + 1);
}

// The sort terms as columns of their own, and the order by them; the edition id breaks ties, so
// the order is total.
QString sortColumns(const CollectionQuery &query)
{
    QString columns;
    const QStringList terms = sortTerms(query);
    for (qsizetype i = 0; i < terms.size(); ++i)
        columns += QStringLiteral(", %1 AS %2").arg(terms.at(i), sortColumn(int(i)));
    return columns;
}

QString orderBy(const CollectionQuery &query, const QString &editionId = QStringLiteral("e.id"))
{
    QStringList order;
    const qsizetype count = sortTerms(query).size();
    for (qsizetype i = 0; i < count; ++i)
        order.append(sortColumn(int(i)));
    order.first() += CollectionListSql::sortsDescending(query) ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    order.append(editionId);
    return order.join(QStringLiteral(", "));
}

// Whether the edition of that id has a live copy.
QString liveCopyOf(const QString &editionId)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM copies c WHERE c.edition_id = ") + editionId + QStringLiteral(" AND c.deleted = 0)");
}

// What the query keeps, over editions e and releases r, its values added to args.
QStringList conditions(const CollectionQuery &query, QVariantList &args)
{
    QStringList where{QStringLiteral("e.deleted = 0")};
    if (const QString term = viewTerm(query.view); !term.isEmpty())
        where.append(term);
    if (query.ids) {
        if (query.ids->isEmpty()) {
            where.append(QStringLiteral("0"));
        } else {
            // The ids travel as one bound JSON array, however many there are; each is looked up
            // by the editions' key.
            where.append(QStringLiteral("e.id IN (SELECT value FROM json_each(?))"));
            args.append(StringListConverter::toSql(*query.ids));
        }
    }
    if (query.releaseId) {
        where.append(QStringLiteral("e.release_id = ?"));
        args.append(*query.releaseId);
    }
    if (query.artistNorm) {
        where.append(QStringLiteral("r.artist_norm = ?"));
        args.append(*query.artistNorm);
    }
    for (const QStringList &group : query.includeGenres)
        where.append(group.isEmpty() ? QStringLiteral("0") : groupTerm(group, args));
    for (const QStringList &group : query.excludeGenres) {
        if (!group.isEmpty())
            where.append(QStringLiteral("NOT ") + groupTerm(group, args));
    }

    return where;
}

} // namespace

std::optional<int> CollectionListSql::limitOf(const CollectionQuery &query)
{
    return query.limit ? query.limit : (query.view == CollectionView::recent ? std::optional<int>(100) : std::nullopt);
}

BoundSql CollectionListSql::build(const CollectionQuery &query, bool withLimit)
{
    QVariantList args;
    const QStringList where = conditions(query, args);
    QString sql = kSelect + sortColumns(query) + kFrom + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) + QStringLiteral(" GROUP BY e.id");
    if (query.view == CollectionView::unlocated)
        sql += QStringLiteral(" HAVING unlocated > 0");
    else if (query.view == CollectionView::duplicates)
        sql += QStringLiteral(" HAVING (copy_count > 1 OR release_editions > 1)");
    sql += QStringLiteral(" ORDER BY ") + orderBy(query);
    if (const std::optional<int> limit = limitOf(query); withLimit && limit)
        sql += QStringLiteral(" LIMIT ") + QString::number(*limit);
    return {sql, args};
}

bool CollectionListSql::pagesFromCandidates(const CollectionQuery &query)
{
    const CollectionSort sort = sortOf(query);
    return (sort == CollectionSort::year || sort == CollectionSort::recordLabel) && query.view != CollectionView::unlocated
        && query.view != CollectionView::duplicates;
}

BoundSql CollectionListSql::buildPage(const CollectionQuery &query, int count, std::optional<int> candidates)
{
    const std::optional<int> limit = limitOf(query);
    const int rows = limit ? std::min(*limit, count) : count;
    const CollectionSort sort = sortOf(query);
    QVariantList args;
    QStringList where = conditions(query, args);
    // The views that count copies ask it of each edition met, so a walk in the list's order ends
    // after the first page instead of counting every edition's copies first.
    if (query.view == CollectionView::unlocated)
        where.append(QStringLiteral("EXISTS (SELECT 1 FROM copies c WHERE c.edition_id = e.id AND c.deleted = 0 AND c.compartment_id IS NULL)"));
    else if (query.view == CollectionView::duplicates)
        where.append(kDuplicate);
    QString sql;
    if (sort == CollectionSort::added) {
        // An edition stands at its latest live copy, the one no live copy of it follows (equal
        // times by the copy id), so the copies are walked in idx_copies_created's order and the
        // statement ends after the first page instead of grouping every edition's copies.
        where.append(QStringLiteral(
            "c.deleted = 0 AND NOT EXISTS (SELECT 1 FROM copies d WHERE d.edition_id = c.edition_id AND d.deleted = 0 "
            "AND (d.created_at > c.created_at OR (d.created_at = c.created_at AND d.id > c.id)))"));
        sql = QStringLiteral("SELECT e.id AS edition_id, c.created_at AS ") + sortColumn(0)
            + QStringLiteral(" FROM copies c CROSS JOIN editions e ON e.id = c.edition_id "
                             "CROSS JOIN releases r ON r.id = e.release_id AND r.deleted = 0 WHERE ")
            + where.join(QStringLiteral(" AND "));
    } else if (candidates && pagesFromCandidates(query)) {
        // Every entry must be ordered, but asking each whether it has a live copy would cost more
        // than the ordering: only the first candidates are asked.
        const QString ordered = QStringLiteral("SELECT e.id AS edition_id") + sortColumns(query)
            + QStringLiteral(" FROM editions e JOIN releases r ON r.id = e.release_id AND r.deleted = 0 WHERE ")
            + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + orderBy(query)
            + QStringLiteral(" LIMIT ") + QString::number(*candidates);
        sql = QStringLiteral("SELECT e.edition_id FROM (") + ordered + QStringLiteral(") AS e WHERE ")
            + liveCopyOf(QStringLiteral("e.edition_id")) + QStringLiteral(" ORDER BY ")
            + orderBy(query, QStringLiteral("e.edition_id")) + QStringLiteral(" LIMIT ") + QString::number(rows);
        return {sql, args};
    } else {
        // Otherwise a live copy is enough to know of, and nothing needs grouping. Where the order
        // begins with a release's indexed text, the releases are walked in that index's order, so
        // the statement ends after the first page instead of ordering every entry.
        const bool byReleaseText = sort == CollectionSort::artist || sort == CollectionSort::genre || sort == CollectionSort::title;
        where.append(liveCopyOf(QStringLiteral("e.id")));
        const QString from = byReleaseText
            ? QStringLiteral(" FROM releases r CROSS JOIN editions e ON e.release_id = r.id WHERE r.deleted = 0 AND ")
            : QStringLiteral(" FROM editions e JOIN releases r ON r.id = e.release_id AND r.deleted = 0 WHERE ");
        sql = QStringLiteral("SELECT e.id AS edition_id") + sortColumns(query) + from + where.join(QStringLiteral(" AND "));
    }
    sql += QStringLiteral(" ORDER BY ") + orderBy(query) + QStringLiteral(" LIMIT ") + QString::number(rows);
    return {sql, args};
}

CollectionSort CollectionListSql::sortOf(const CollectionQuery &query)
{
    return query.view == CollectionView::recent ? CollectionSort::added : query.sort;
}

bool CollectionListSql::sortsDescending(const CollectionQuery &query)
{
    return query.view == CollectionView::recent || query.descending;
}

const QSet<QString> &CollectionListSql::tables()
{
    static const QSet<QString> names{QStringLiteral("editions"),     QStringLiteral("releases"),
                                     QStringLiteral("copies"),       QStringLiteral("images"),
                                     QStringLiteral("compartments"), QStringLiteral("shelves")};
    return names;
}

CollectionItem CollectionListSql::mapItem(const SqlRow &row)
{
    QHash<QString, std::optional<QString>> labels;
    return mapItem(row, labels);
}

CollectionItem CollectionListSql::mapItem(const SqlRow &row, QHash<QString, std::optional<QString>> &labels)
{
    using namespace rowvalue;
    CollectionItem item;
    item.setEditionId(text(row, "edition_id"));
    item.setReleaseId(text(row, "release_id"));
    item.setTitle(text(row, "title"));
    item.setArtistDisplay(text(row, "artist_display"));
    item.setMediaType(parseEnum<MediaType>(text(row, "media_type")));
    item.setFormat(parseReleaseFormat(text(row, "format"), item.mediaType()));
    item.setCopyCount(int(integer(row, "copy_count")));
    item.setYear(optionalInt(row, "year"));
    item.setOriginalYear(optionalInt(row, "original_year"));
    item.setLabel(optionalText(row, "label"));
    item.setCatalogNumber(optionalText(row, "catalog_number"));
    item.setCoverHash(optionalText(row, "cover_hash"));
    if (const std::optional<QString> place = optionalText(row, "location")) {
        auto known = labels.constFind(*place);
        if (known == labels.constEnd())
            known = labels.insert(*place, locationLabel(place));
        item.setLocation(*known);
    }
    item.setReleaseEditions(int(optionalInteger(row, "release_editions").value_or(1)));
    return item;
}

QList<CollectionItem> CollectionListSql::items(const SqlRows &rows, const CollectionQuery &query)
{
    QList<CollectionItem> list;
    list.reserve(rows.size());
    // Many entries share a compartment: each place text is turned into a label once per emission.
    QHash<QString, std::optional<QString>> labels;
    for (const SqlRow &row : rows) {
        CollectionItem item = mapItem(row, labels);
        list.append(std::move(item));
    }
    return inHitOrder(std::move(list), query);
}

QList<CollectionItem> CollectionListSql::inHitOrder(QList<CollectionItem> items, const CollectionQuery &query)
{
    if (query.ids && query.ids->size() >= 2 && query.sort == CollectionSort::artist) {
        QHash<QString, int> rank;
        for (int i = 0; i < query.ids->size(); ++i)
            rank.insert(query.ids->at(i), i); // a repeated id counts at its last place
        std::stable_sort(items.begin(), items.end(), [&rank](const CollectionItem &a, const CollectionItem &b) {
            return rank.value(a.editionId()) < rank.value(b.editionId());
        });
    }
    return items;
}

} // namespace quorvale
