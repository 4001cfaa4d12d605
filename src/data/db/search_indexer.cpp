/*
 * Keeps a full-text document for each live edition in the search_index table and answers searches
 * from it. The asynchronous methods hand their work to AppDatabase, and the counterparts ending in
 * In do it on a given connection. Reindexing drops an edition's old document, gathers its text
 * from the edition, release, artists, tracks, copies and shelves, folds it and inserts it anew.
 * After a change to a row, affectedEditions tells which editions to reindex. Document rows are
 * found through a map kept with the connection, which the writes here must keep in step.
 */
#include "data/db/search_indexer.h"

#include "core/normalize.h"
#include "data/db/database_connection.h"
#include "data/db/string_list_converter.h"
#include "domain/enumeration_labels.h"
#include "domain/enumerations.h"
#include "l10n/l10n_lookup.h"

#include <QHash>

#include <algorithm>

namespace quorvale {

namespace {

const QString kSearchTable = QStringLiteral("search_index");

QString placeholders(qsizetype count)
{
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

QVariantList bound(const QStringList &ids)
{
    QVariantList args;
    args.reserve(ids.size());
    for (const QString &id : ids)
        args.append(id);
    return args;
}

// Makes an FTS5 string: inside the quotes, operators such as OR or * are plain text, and an inner
// quote is doubled, so a"b becomes "a""b".
QString quotedTerm(const QString &word)
{
    QString escaped = word;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// A stored JSON list as document words: the brackets and quotes become blanks, the folding that
// follows takes care of the commas.
QString listWords(const QVariant &stored)
{
    QString text = stored.toString();
    // An empty list is [] with two characters, so nothing shorter than three can hold a word.
    // ["Rock","Jazz"] ends as Rock , Jazz with blanks around it.
    if (text.size() < 3)
        return {};
    for (QChar c : {QLatin1Char('['), QLatin1Char(']'), QLatin1Char('"')})
        text.replace(c, QLatin1Char(' '));
    return text;
}

// The label of the edition's medium and format in every interface language.
QStringList mediumLabels(const QVariant &mediaType, const QVariant &format)
{
    const MediaType media = parseEnum<MediaType>(mediaType.toString());
    const ReleaseFormat releaseFormat = parseReleaseFormat(format.toString(), media);
    // Labels of all languages go into the document, so a search word in any of them can match and
    // a change of interface language needs no reindexing.
    return inAllLanguages([media](const AppLocalizations &l10n) { return labelIn(media, l10n); })
        + inAllLanguages([releaseFormat](const AppLocalizations &l10n) { return labelIn(releaseFormat, l10n); });
}

// Collects the values of many rows under the key in their first column, keeping the order of the
// rows and of valueColumns. NULLs are left out; a key whose values are all NULL still gets an
// empty list.
QHash<QString, QStringList> grouped(const SqlRows &rows, const QStringList &valueColumns)
{
    QHash<QString, QStringList> groups;
    for (const SqlRow &row : rows) {
        QStringList &values = groups[row.at(0).toString()];
        for (const QString &column : valueColumns) {
            const QVariant value = row.value(column);
            if (!value.isNull())
                values.append(value.toString());
        }
    }
    return groups;
}

// Which fts rows hold each edition's document. The edition column of the fts table cannot be
// searched by value, so finding an edition's document otherwise reads the whole index; this map is
// built by that one scan and then kept up to date by the indexer's own inserts and deletes. A
// different highest row id means someone else wrote the table: the map is then built afresh.
struct DocumentRows {
    bool built = false;
    qint64 lastRow = 0;
    // Edition id to rowids; a list, since the table itself does not hold an edition to one row.
    QHash<QString, QList<qint64>> rows;

    static qint64 highestRow(DatabaseConnection &connection)
    {
        return connection.selectValue(QStringLiteral("SELECT rowid FROM search_index ORDER BY rowid DESC LIMIT 1"))
            .toLongLong();
    }

    static DocumentRows &of(DatabaseConnection &connection)
    {
        DocumentRows &documents = connection.derived<DocumentRows>();
        const qint64 highest = highestRow(connection);
        if (documents.built && documents.lastRow == highest)
            return documents;
        documents.rows.clear();
        for (const SqlRow &row : connection.select(QStringLiteral("SELECT rowid, edition_id FROM search_index")))
            documents.rows[row.at(1).toString()].append(row.at(0).toLongLong());
        documents.lastRow = highest;
        documents.built = true;
        return documents;
    }

    // Removes the documents of these editions; a row is only deleted while it still holds the
    // edition it is filed under.
    void remove(DatabaseConnection &connection, const QStringList &ids)
    {
        for (const QString &id : ids) {
            // take() empties the entry as it reads it; an id without a document, or one given
            // twice, then yields no rows to delete.
            for (const qint64 row : rows.take(id))
                connection.execute(QStringLiteral("DELETE FROM search_index WHERE rowid = ? AND edition_id = ?"),
                                   {row, id}, {kSearchTable});
        }
        // Deleting the highest row lowers the maximum: when 9 goes and 8 remains, 8 must be noted
        // here, or the next of() would take the difference for a foreign write and scan again.
        lastRow = highestRow(connection);
    }

    void insert(DatabaseConnection &connection, const QString &id, const QString &body)
    {
        connection.execute(QStringLiteral("INSERT INTO search_index (edition_id, body) VALUES (?, ?)"), {id, body},
                           {kSearchTable});
        lastRow = connection.lastInsertRowId();
        rows[id].append(lastRow);
    }
};

} // namespace

SearchIndexer::SearchIndexer(std::shared_ptr<AppDatabase> db) : _db(std::move(db)) {}

QCoro::Task<void> SearchIndexer::reindex(QStringList editionIds, bool alreadyCleared)
{
    return _db->transaction([editionIds = std::move(editionIds), alreadyCleared](DatabaseConnection &c) {
        reindexIn(c, editionIds, alreadyCleared);
    });
}

QCoro::Task<QSet<QString>> SearchIndexer::affectedEditions(QString table, QString rowId)
{
    return _db->run([table = std::move(table), rowId = std::move(rowId)](DatabaseConnection &c) {
        return affectedEditionsIn(c, table, rowId);
    });
}

QCoro::Task<QStringList> SearchIndexer::search(QString text)
{
    return _db->run([text = std::move(text)](DatabaseConnection &c) { return searchIn(c, text); });
}

QCoro::Task<QStringList> SearchIndexer::fuzzySearch(QString text)
{
    return _db->run([text = std::move(text)](DatabaseConnection &c) { return fuzzySearchIn(c, text); });
}

QCoro::Task<void> SearchIndexer::rebuildAll()
{
    return _db->transaction([](DatabaseConnection &c) { rebuildAllIn(c); });
}

QCoro::Task<bool> SearchIndexer::rebuildIfOutOfStep()
{
    // Counting and rebuilding share one transaction, so no write can come between the check and
    // the rebuild. The result tells whether a rebuild took place.
    return _db->transaction([](DatabaseConnection &c) {
        if (!isOutOfStepIn(c))
            return false;
        rebuildAllIn(c);
        return true;
    });
}

// Chunks bound the number of parameters in one IN list; with 7 ids and a chunk of 3 the calls
// would get 3, 3 and 1. No transaction is opened here, so a caller needs one around it for the
// documents to change together.
void SearchIndexer::reindexIn(DatabaseConnection &connection, const QStringList &editionIds, bool alreadyCleared)
{
    for (qsizetype start = 0; start < editionIds.size(); start += kChunkSize)
        reindexChunk(connection, editionIds.mid(start, kChunkSize), alreadyCleared);
}

// Reads the sources with one query each for the whole chunk, then puts the documents together from
// the groups in memory. With alreadyCleared the caller vouches that these editions have no
// document left; otherwise the insert would add a second one.
void SearchIndexer::reindexChunk(DatabaseConnection &connection, const QStringList &ids, bool alreadyCleared)
{
    const QString p = placeholders(ids.size());
    const QVariantList args = bound(ids);
    DocumentRows &documents = DocumentRows::of(connection);
    // Removal comes before the query for editions and covers the ids as given, so an edition that
    // is deleted, or whose release is, loses its document and gets no new one.
    if (!alreadyCleared)
        documents.remove(connection, ids);

    const SqlRows editions = connection.select(
        QStringLiteral("SELECT e.id, e.release_id, e.media_type, e.format, e.year, e.label, e.catalog_number, "
                       "e.catalog_number_norm, e.barcode_norm, e.country, e.discogs_release_id, e.mb_release_id, "
                       "e.notes AS e_notes, r.title, r.artist_display, r.original_year, r.genres, r.styles "
                       "FROM editions e JOIN releases r ON r.id = e.release_id "
                       "WHERE e.id IN (%1) AND e.deleted = 0 AND r.deleted = 0")
            .arg(p),
        args);
    if (editions.isEmpty())
        return;

    const auto tracks = grouped(
        connection.select(QStringLiteral("SELECT edition_id, title FROM tracks WHERE deleted = 0 AND edition_id IN (%1)").arg(p), args),
        {QStringLiteral("title")});
    // The deleted checks of shelf and compartment stand in the joins, not in WHERE, so a copy
    // without a live compartment still contributes its seller and notes. The shelf then finds no
    // match either, and both names come back NULL, which grouped() leaves out.
    const auto copies = grouped(
        connection.select(QStringLiteral("SELECT c.edition_id, s.name AS shelf, k.name AS compartment, c.seller, c.notes "
                                         "FROM copies c "
                                         "LEFT JOIN compartments k ON k.id = c.compartment_id AND k.deleted = 0 "
                                         "LEFT JOIN shelves s ON s.id = k.shelf_id AND s.deleted = 0 "
                                         "WHERE c.deleted = 0 AND c.edition_id IN (%1)")
                              .arg(p),
                          args),
        {QStringLiteral("shelf"), QStringLiteral("compartment"), QStringLiteral("seller"), QStringLiteral("notes")});

    // Editions of one release share its artists, so each release id is bound once.
    QStringList releaseIds;
    for (const SqlRow &e : editions) {
        const QString releaseId = e.value(QStringLiteral("release_id")).toString();
        if (!releaseIds.contains(releaseId))
            releaseIds.append(releaseId);
    }
    const auto artists = grouped(
        connection.select(QStringLiteral("SELECT ra.release_id, a.name FROM release_artists ra "
                                         "JOIN artists a ON a.id = ra.artist_id "
                                         "WHERE ra.deleted = 0 AND a.deleted = 0 AND ra.release_id IN (%1)")
                              .arg(placeholders(releaseIds.size())),
                          bound(releaseIds)),
        {QStringLiteral("name")});

    for (const SqlRow &e : editions) {
        const QString id = e.value(QStringLiteral("id")).toString();
        QStringList parts;
        auto add = [&parts](const QVariant &value) {
            const QString text = value.toString();
            if (!value.isNull() && !text.isEmpty())
                parts.append(text);
        };
        auto addAll = [&add](const QStringList &values) {
            for (const QString &v : values)
                add(v);
        };
        add(e.value(QStringLiteral("artist_display")));
        addAll(artists.value(e.value(QStringLiteral("release_id")).toString()));
        for (const char *column : {"title", "label", "catalog_number", "catalog_number_norm", "barcode_norm", "year",
                                   "original_year"})
            add(e.value(QLatin1String(column)));
        add(listWords(e.value(QStringLiteral("genres"))));
        add(listWords(e.value(QStringLiteral("styles"))));
        add(e.value(QStringLiteral("country")));
        addAll(mediumLabels(e.value(QStringLiteral("media_type")), e.value(QStringLiteral("format"))));
        for (const char *column : {"discogs_release_id", "mb_release_id", "e_notes"})
            add(e.value(QLatin1String(column)));
        addAll(copies.value(id));
        addAll(tracks.value(id));
        // The text is folded before it is stored because fuzzySearchIn splits it at blanks and
        // compares the words with the query's tokens itself, without the FTS tokenizer.
        documents.insert(connection, id, normalizeText(parts.join(QLatin1Char(' '))));
    }
}

namespace {

// Per table, the query of the editions whose documents read a row of it, up to the comparison
// with the row's id: "= ?" gives one row's editions, an IN over a JSON array those of many.
const QHash<QString, QString> &editionsOfRows()
{
    // None of these queries filters on deleted, so a row that was just marked deleted still leads
    // to the editions whose documents have to lose its text.
    static const QHash<QString, QString> queries{
        {QStringLiteral("releases"), QStringLiteral("SELECT id FROM editions WHERE release_id")},
        {QStringLiteral("release_artists"),
         QStringLiteral("SELECT e.id FROM editions e JOIN release_artists ra ON ra.release_id = e.release_id WHERE ra.id")},
        {QStringLiteral("artists"),
         QStringLiteral("SELECT e.id FROM editions e JOIN release_artists ra ON ra.release_id = e.release_id WHERE ra.artist_id")},
        {QStringLiteral("tracks"), QStringLiteral("SELECT edition_id FROM tracks WHERE id")},
        {QStringLiteral("copies"), QStringLiteral("SELECT edition_id FROM copies WHERE id")},
        {QStringLiteral("compartments"), QStringLiteral("SELECT DISTINCT edition_id FROM copies WHERE compartment_id")},
        {QStringLiteral("shelves"),
         QStringLiteral("SELECT DISTINCT c.edition_id FROM copies c JOIN compartments k ON k.id = c.compartment_id "
                        "WHERE k.shelf_id")},
    };
    return queries;
}

void addEditions(const SqlRows &rows, QSet<QString> &ids)
{
    for (const SqlRow &row : rows) {
        if (!row.at(0).isNull())
            ids.insert(row.at(0).toString());
    }
}

} // namespace

QSet<QString> SearchIndexer::affectedEditionsIn(DatabaseConnection &connection, const QString &table, const QString &rowId)
{
    if (table == QLatin1String("editions"))
        return {rowId};
    const QString query = editionsOfRows().value(table);
    // A table without a query here feeds no document, so its changes affect no edition.
    if (query.isEmpty())
        return {};
    QSet<QString> ids;
    addEditions(connection.select(query + QLatin1String(" = ?"), {rowId}), ids);
    return ids;
}

QSet<QString> SearchIndexer::affectedEditionsOfRowsIn(DatabaseConnection &connection, const QString &table,
                                                      const QSet<QString> &rowIds)
{
    if (table == QLatin1String("editions"))
        return rowIds;
    const QString query = editionsOfRows().value(table);
    if (query.isEmpty() || rowIds.isEmpty())
        return {};
    QSet<QString> ids;
    const QStringList rows(rowIds.cbegin(), rowIds.cend());
    // The ids travel as one JSON array in a single parameter, so their number cannot run into
    // SQLite's limit on parameters, as a list of marks could.
    addEditions(connection.select(query + QLatin1String(" IN (SELECT value FROM json_each(?))"),
                                  {StringListConverter::toSql(rows)}),
                ids);
    return ids;
}

bool SearchIndexer::changesDocuments(const QString &table, const QStringList &columns)
{
    // What the documents read of copies (see reindexIn), with the id of the row.
    static const QSet<QString> read{QStringLiteral("id"),     QStringLiteral("edition_id"), QStringLiteral("compartment_id"),
                                    QStringLiteral("seller"), QStringLiteral("notes"),      QStringLiteral("deleted")};
    // Only copies is judged by column; a change to another table counts as relevant, which at
    // worst causes a needless reindex. For copies, a write of seller gives true, and one that
    // touches none of the listed columns false.
    if (table != QLatin1String("copies"))
        return true;
    return std::any_of(columns.cbegin(), columns.cend(), [](const QString &column) { return read.contains(column); });
}

// Puts quoted prefixes side by side, which FTS5 reads as AND: the tokens blue and tr give "blue"*
// "tr"*, so a document needs a word starting with each. Text without tokens gives an empty string.
QString SearchIndexer::prefixMatchExpression(const QString &text)
{
    QStringList terms;
    for (const QString &word : tokenize(text))
        terms.append(quotedTerm(word) + QLatin1Char('*'));
    return terms.join(QLatin1Char(' '));
}

QStringList SearchIndexer::searchIn(DatabaseConnection &connection, const QString &text)
{
    const QString expression = prefixMatchExpression(text);
    if (expression.isEmpty())
        return {};
    QStringList ids;
    // bm25() gives better matches a lower number, so the ascending order puts the best first.
    for (const SqlRow &row : connection.select(QStringLiteral("SELECT edition_id FROM search_index WHERE search_index "
                                                              "MATCH ? ORDER BY bm25(search_index) LIMIT ?"),
                                               {expression, kSearchLimit}))
        ids.append(row.at(0).toString());
    return ids;
}

// Cuts a word to n letters only when it is at least two longer: with n = 7, orchestra (9) becomes
// orchest, while a word of 8 stays whole. This lets fuzzySearchIn compare a mistyped token with
// the beginning of a longer word.
QString SearchIndexer::prefix(const QString &word, int n)
{
    return word.size() >= n + 2 ? word.left(n) : word;
}

// Works in two stages: a loose index query fetches candidates, then each body is scored against
// the tokens. Tokens under three letters are dropped, and with none left the result is empty.
QStringList SearchIndexer::fuzzySearchIn(DatabaseConnection &connection, const QString &text)
{
    QStringList tokens;
    for (const QString &word : tokenize(text)) {
        if (word.size() >= 3)
            tokens.append(word);
    }
    if (tokens.isEmpty())
        return {};
    // Each token asks only for its first two letters, which the table's prefix index of length 2
    // serves, and OR lets one token alone bring in a row. The tokens pnik and floyd give "pn"* OR
    // "fl"*, so the slip in the first does not hide a row that has floyd.
    QStringList terms;
    for (const QString &token : tokens)
        terms.append(quotedTerm(token.left(2)) + QLatin1Char('*'));

    struct Candidate {
        QString id;
        double score;
    };
    QList<Candidate> found;
    const SqlRows rows = connection.select(
        QStringLiteral("SELECT edition_id, body FROM search_index WHERE search_index MATCH ? LIMIT ?"),
        {terms.join(QLatin1String(" OR ")), kFuzzyCandidateLimit});
    for (const SqlRow &row : rows) {
        const QStringList wordList = row.at(1).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QSet<QString> words(wordList.begin(), wordList.end());
        double score = 0;
        bool all = true;
        // A token takes the best level it reaches: 1.0 for the exact word, 0.9 for the start of a
        // word, 0.6 for a near match; one exact and one near give 1.6. A token that matches
        // nothing rules the row out, since the OR query also lets in rows that fit just one of
        // them.
        for (const QString &token : tokens) {
            if (words.contains(token)) {
                score += 1.0;
                continue;
            }
            const auto hasWord = [&words](auto predicate) { return std::any_of(words.begin(), words.end(), predicate); };
            if (hasWord([&token](const QString &w) { return w.startsWith(token); })) {
                score += 0.9;
            } else if (hasWord([&token](const QString &w) {
                           return tokenMatches(token, w) || tokenMatches(token, prefix(w, int(token.size())));
                       })) {
                score += 0.6;
            } else {
                all = false;
                break;
            }
        }
        if (all)
            found.append({row.at(0).toString(), score});
    }
    // A stable sort keeps rows of equal score in the order the query returned them.
    std::stable_sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) { return a.score > b.score; });
    QStringList ids;
    for (qsizetype i = 0; i < found.size() && i < kFuzzyLimit; ++i)
        ids.append(found.at(i).id);
    return ids;
}

// Has its own transaction, nested when called through rebuildAll, so that for a direct caller too
// the emptying and the refill belong together.
void SearchIndexer::rebuildAllIn(DatabaseConnection &connection)
{
    connection.transaction([](DatabaseConnection &c) {
        c.execute(QStringLiteral("DELETE FROM search_index"), {}, {kSearchTable});
        QStringList ids;
        for (const SqlRow &row : c.select(QStringLiteral("SELECT id FROM editions WHERE deleted = 0")))
            ids.append(row.at(0).toString());
        // Nothing is left to remove, hence true. A map from before notices on the first chunk that
        // the highest row is now 0 and starts afresh. Editions of deleted releases are among the
        // ids, but reindexChunk filters them out.
        reindexIn(c, ids, true);
    });
}

// Compares counts, not contents. The edition count uses the same join and deleted checks as
// reindexChunk; with other conditions the two could differ even right after a rebuild.
bool SearchIndexer::isOutOfStepIn(DatabaseConnection &connection)
{
    const qint64 documents = connection.selectValue(QStringLiteral("SELECT COUNT(*) FROM search_index")).toLongLong();
    const qint64 editions = connection
                                .selectValue(QStringLiteral("SELECT COUNT(*) FROM editions e JOIN releases r ON r.id = "
                                                            "e.release_id WHERE e.deleted = 0 AND r.deleted = 0"))
                                .toLongLong();
    return documents != editions;
}

} // namespace quorvale
