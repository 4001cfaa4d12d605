#pragma once

#include "data/db/app_database.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace quorvale {

class DatabaseConnection;

// The full-text index of editions (fts5 table search_index): one folded document per live
// edition, searched by word prefixes ranked with bm25, or tolerantly for typing errors.
//
// The asynchronous operations each run on the database thread; the `…In` forms do the same work
// synchronously on a connection, for use inside a transaction body (the change recorder reindexes
// the editions a write touched before its transaction commits).
class SearchIndexer {
public:
    static constexpr int kChunkSize = 400;
    static constexpr int kSearchLimit = 500;
    static constexpr int kFuzzyCandidateLimit = 5000;
    static constexpr int kFuzzyLimit = 100;

    explicit SearchIndexer(std::shared_ptr<AppDatabase> db);

    // Rebuilds the documents of these editions (one transaction).
    QCoro::Task<void> reindex(QStringList editionIds, bool alreadyCleared = false);
    QCoro::Task<QSet<QString>> affectedEditions(QString table, QString rowId);
    // Edition ids whose documents hold every word of the text as a word prefix, best first.
    QCoro::Task<QStringList> search(QString text);
    // Edition ids whose documents hold every word of 3+ characters exactly, as a prefix or nearly.
    QCoro::Task<QStringList> fuzzySearch(QString text);
    // Empties the index and rebuilds every live edition's document, in one transaction.
    QCoro::Task<void> rebuildAll();
    // Rebuilds the index when it is out of step with the editions (isOutOfStepIn); true when it did.
    QCoro::Task<bool> rebuildIfOutOfStep();

    static void reindexIn(DatabaseConnection &connection, const QStringList &editionIds, bool alreadyCleared = false);
    static QSet<QString> affectedEditionsIn(DatabaseConnection &connection, const QString &table, const QString &rowId);
    // The same for many rows of one table, in one statement.
    static QSet<QString> affectedEditionsOfRowsIn(DatabaseConnection &connection, const QString &table,
                                                  const QSet<QString> &rowIds);
    // Whether writing these columns of a table's row can change a document. Only copies have
    // columns the documents never read (position, conditions, prices, ratings, …), and their
    // writes are the most frequent.
    static bool changesDocuments(const QString &table, const QStringList &columns);
    static QStringList searchIn(DatabaseConnection &connection, const QString &text);
    static QStringList fuzzySearchIn(DatabaseConnection &connection, const QString &text);
    static void rebuildAllIn(DatabaseConnection &connection);
    // Whether the index holds another number of documents than there are live editions of live
    // releases: a file whose tables were replaced without the index that goes with them.
    static bool isOutOfStepIn(DatabaseConnection &connection);

    // The fts5 expression for the text: every folded word as a quoted prefix term. User text never
    // reaches MATCH any other way, so no input can change or widen the query.
    static QString prefixMatchExpression(const QString &text);
    // The word's first n characters when it has at least n + 2, else the whole word.
    static QString prefix(const QString &word, int n);

private:
    static void reindexChunk(DatabaseConnection &connection, const QStringList &ids, bool alreadyCleared);

    std::shared_ptr<AppDatabase> _db;
};

} // namespace quorvale
