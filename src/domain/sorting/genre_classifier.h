#pragma once

#include "domain/sorting/sorting_config.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quorvale {

// Main genre id → score, in the order in which the genres first received a contribution.
using GenreScores = QList<std::pair<QString, double>>;

// Maps the free genre and style tags of releases onto the user's main genres by whole words of
// their names and aliases, and ranks the main genres in shelf order. Only its tag cache changes
// after construction; one classifier serves one thread.
class GenreClassifier {
public:
    static constexpr int unknownRank = 1 << 20;

    explicit GenreClassifier(QList<MainGenre> genres);

    // The main genres in shelf order (by sortOrder).
    const QList<MainGenre> &genres() const { return _genres; }

    // The main genre one tag belongs to; none when no pattern matches or the tag folds to nothing.
    std::optional<QString> map(const QString &tag) const;
    // Genre tags weigh 1.0, style tags 0.5.
    GenreScores scores(const QStringList &genreTags, const QStringList &styleTags) const;
    // Highest positive score; equal scores go to the genre standing first.
    std::optional<QString> strongest(const GenreScores &scores) const;
    int rankOf(const QString &genreId) const;
    std::optional<MainGenre> byId(const QString &genreId) const;

private:
    std::optional<QString> matchTag(const QString &folded) const;

    QList<MainGenre> _genres;
    QList<QList<QStringList>> _patterns; // per genre, each name or alias as its words
    QHash<QString, int> _ranks;
    mutable QHash<QString, std::optional<QString>> _tagCache; // keyed by the folded tag
    // Tags repeat across a collection in the same spelling: this spares folding them again.
    mutable QHash<QString, std::optional<QString>> _spelledTags;
};

// Artist lines that stand for a compilation of several artists ("Various Artists", "V.A.", ...).
bool isVariousArtists(const QString &artistDisplay);
// Tags that mark film scores, soundtracks and musicals.
bool isSoundtrack(const QStringList &genreTags, const QStringList &styleTags);
bool isSoundtrackTag(const QString &tag);

} // namespace quorvale
