/*
 * Folds tags and main genre names into comparable words, finds the best matching genre for a tag
 * and adds up a weight per genre over the tags of a release. The constructor sorts the genres and
 * derives patterns and ranks from them; patterns belong to genres by index, so both lists must
 * keep the same order. Tags run from scores() through map() and its caches to matchTag(), and
 * strongest() picks a winner from the sums. The free functions at the end compare against fixed
 * words and need no classifier.
 */
#include "domain/sorting/genre_classifier.h"

#include "core/normalize.h"

#include <algorithm>

namespace quorvale {

namespace {

constexpr double kGenreTagWeight = 1.0;
constexpr double kStyleTagWeight = 0.5;

QStringList wordsOf(const QString &folded) { return folded.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

bool wordsEqualAt(const QStringList &tag, qsizetype start, const QStringList &pattern)
{
    // Needs start plus the pattern's length to stay within the tag, because std::equal checks only
    // the end of the pattern.
    return std::equal(pattern.cbegin(), pattern.cend(), tag.cbegin() + start);
}

// 3: the tag is the pattern; 2: the tag ends with it; 1: it stands somewhere inside; 0: no match.
// Words compare whole, so "rock" never matches inside "krautrock".
int matchPattern(const QStringList &pattern, const QStringList &tag)
{
    const qsizetype p = pattern.size();
    const qsizetype t = tag.size();
    if (p > t)
        return 0;
    if (p == t)
        return pattern == tag ? 3 : 0;
    // For the tag "progressive rock", the pattern "rock" scores 2 and "progressive" only 1, so the
    // closing word decides.
    if (wordsEqualAt(tag, t - p, pattern))
        return 2;
    for (qsizetype start = 0; start + p <= t; ++start) {
        if (wordsEqualAt(tag, start, pattern))
            return 1;
    }
    return 0;
}

void addScore(GenreScores &scores, const QString &genreId, double weight)
{
    for (auto &entry : scores) {
        if (entry.first == genreId) {
            entry.second += weight;
            return;
        }
    }
    scores.append({genreId, weight});
}

} // namespace

GenreClassifier::GenreClassifier(QList<MainGenre> genres)
    : _genres(std::move(genres))
{
    // The sort is stable, so genres with equal sortOrder keep the order in which they were passed
    // in.
    std::stable_sort(_genres.begin(), _genres.end(),
                     [](const MainGenre &a, const MainGenre &b) { return a.sortOrder < b.sortOrder; });
    for (qsizetype i = 0; i < _genres.size(); ++i) {
        const MainGenre &genre = _genres.at(i);
        QStringList texts;
        for (const QString &text : QStringList{genre.name} + genre.aliases) {
            const QString folded = normalizeText(text);
            // An empty pattern would score 2 against any longer tag, so texts that fold to nothing
            // are dropped.
            if (!folded.isEmpty() && !texts.contains(folded))
                texts.append(folded);
        }
        QList<QStringList> patterns;
        for (const QString &text : texts)
            patterns.append(wordsOf(text));
        // Appended even when no text is left, so that the index still matches _genres.
        _patterns.append(patterns);
        if (!_ranks.contains(genre.id))
            _ranks.insert(genre.id, int(i));
    }
}

std::optional<QString> GenreClassifier::map(const QString &tag) const
{
    // A known spelling skips the folding; a new one can still hit the cache under its folded form.
    // Empty results are stored too, so tags without a genre are not matched again.
    const auto spelled = _spelledTags.constFind(tag);
    if (spelled != _spelledTags.cend())
        return *spelled;
    const QString folded = normalizeText(tag);
    auto cached = _tagCache.constFind(folded);
    if (cached == _tagCache.cend())
        cached = _tagCache.insert(folded, matchTag(folded));
    _spelledTags.insert(tag, *cached);
    return *cached;
}

std::optional<QString> GenreClassifier::matchTag(const QString &folded) const
{
    if (folded.isEmpty())
        return std::nullopt;
    const QStringList words = wordsOf(folded);
    int bestScore = 0;
    std::optional<QString> best;
    for (qsizetype i = 0; i < _genres.size(); ++i) {
        int genreScore = 0;
        for (const QStringList &pattern : _patterns.at(i))
            genreScore = std::max(genreScore, matchPattern(pattern, words));
        // Strictly greater, so on equal scores the genre standing earlier on the shelf keeps the
        // tag.
        if (genreScore > bestScore) {
            bestScore = genreScore;
            best = _genres.at(i).id;
        }
    }
    return best;
}

GenreScores GenreClassifier::scores(const QStringList &genreTags, const QStringList &styleTags) const
{
    GenreScores result;
    const auto addTags = [&](const QStringList &tags, double weight) {
        for (const QString &tag : tags) {
            if (const auto genreId = map(tag))
                addScore(result, *genreId, weight);
        }
    };
    // One genre tag and two style tags of the same genre add up to 1.0 + 0.5 + 0.5 = 2.0.
    addTags(genreTags, kGenreTagWeight);
    addTags(styleTags, kStyleTagWeight);
    return result;
}

std::optional<QString> GenreClassifier::strongest(const GenreScores &scores) const
{
    double bestScore = 0.0;
    std::optional<QString> winner;
    for (const auto &[genreId, score] : scores) {
        // Starting from 0 keeps scores that are not positive from winning. Ids the classifier does
        // not know rank last in a tie.
        if (score > bestScore || (score == bestScore && winner && rankOf(genreId) < rankOf(*winner))) {
            bestScore = score;
            winner = genreId;
        }
    }
    return winner;
}

int GenreClassifier::rankOf(const QString &genreId) const { return _ranks.value(genreId, unknownRank); }

std::optional<MainGenre> GenreClassifier::byId(const QString &genreId) const
{
    for (const MainGenre &genre : _genres) {
        if (genre.id == genreId)
            return genre;
    }
    return std::nullopt;
}

bool isVariousArtists(const QString &artistDisplay)
{
    // Listed in folded form, as the folded line is compared; the whole line must match.
    static const QStringList names = {
        QStringLiteral("various artists"), QStringLiteral("various"),
        QStringLiteral("va"), QStringLiteral("v a"),
        QStringLiteral("verschiedene interpreten"), QStringLiteral("verschiedene kunstler"),
        QStringLiteral("diverse"), QStringLiteral("diverse interpreten"),
        QStringLiteral("sampler"),
    };
    return names.contains(normalizeText(artistDisplay));
}

bool isSoundtrackTag(const QString &tag)
{
    const QString folded = normalizeText(tag);
    return folded.contains(QLatin1String("soundtrack")) || folded == QLatin1String("stage and screen")
        || folded.endsWith(QLatin1String("score")) || folded == QLatin1String("musical");
}

bool isSoundtrack(const QStringList &genreTags, const QStringList &styleTags)
{
    return std::any_of(genreTags.cbegin(), genreTags.cend(), isSoundtrackTag)
        || std::any_of(styleTags.cbegin(), styleTags.cend(), isSoundtrackTag);
}

} // namespace quorvale
