#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorvale {

class DatabaseConnection;

// How the writer keeps the full-text documents of editions current: which editions a written row
// belongs to, and the rebuild of their documents, both run on the connection inside the outermost
// run's transaction just before it commits (so an error there rolls the whole run back).
struct EditionIndexing {
    // The editions that written rows of one table belong to.
    std::function<QSet<QString>(DatabaseConnection &, const QString &table, const QSet<QString> &rowIds)> affectedEditions;
    std::function<void(DatabaseConnection &, const QStringList &editionIds)> reindex;
    // Whether a write of these columns can change a document; none: every write can.
    std::function<bool(const QString &table, const QStringList &columns)> changesDocuments;

    // The search index's own answers (SearchIndexer); tests put others in their place.
    static EditionIndexing searchIndex();
};

} // namespace quorvale
