#pragma once

#include "data/repositories/collection_query.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quorvale {

class DatabaseConnection;

// The dashboard counters and the genre and style names of the collection, on the database thread.
class CollectionOverview {
public:
    // The tables the counters read.
    static const QSet<QString> &statsTables();
    static CollectionStats stats(DatabaseConnection &c);
    // Distinct genre (or style) spellings of releases with a live edition, by character code.
    static QStringList allGenres(DatabaseConnection &c);
    static QStringList allStyles(DatabaseConnection &c);
    // Genre spellings folded into groups (with the style spellings of the same key), by label.
    static QList<GenreGroup> genreGroups(DatabaseConnection &c);
    // The key a genre or style spelling folds to: normalizeText without blanks.
    static QString groupKey(const QString &spelling);
};

} // namespace quorvale
