#include "services/sorting/sorting_engine.h"

#include "core/normalize.h"

#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

namespace quorvale {

namespace {

const QChar kKeySeparator(0x0001);
// Sorts after every character of a normalised text, so compilations close their group.
const QString kCompilationKeyHead = QStringLiteral("~");
constexpr int kMissingYear = 9999;

QString yearText(std::optional<int> year)
{
    return QString::number(year.value_or(kMissingYear)).rightJustified(4, QLatin1Char('0'));
}

int sign(int value) { return (value > 0) - (value < 0); }

int compareByPlacement(const SortableCopy &a, const SortPlacement &pa, const SortableCopy &b,
                       const SortPlacement &pb)
{
    if (pa.groupRank != pb.groupRank)
        return pa.groupRank < pb.groupRank ? -1 : 1;
    if (const int byKey = QString::compare(pa.key, pb.key, Qt::CaseSensitive))
        return sign(byKey);
    if (a.mediaType != b.mediaType)
        return enumIndex(a.mediaType) < enumIndex(b.mediaType) ? -1 : 1;
    return sign(QString::compare(a.copyId, b.copyId, Qt::CaseSensitive));
}

// Per-artist working state of the analysis.
struct ArtistTally {
    const SortableCopy *firstCopy = nullptr;
    QList<std::pair<QString, int>> counts;
    QHash<QString, double> scoreSums;
};

void increment(QList<std::pair<QString, int>> &counts, const QString &genreId)
{
    for (auto &entry : counts) {
        if (entry.first == genreId) {
            ++entry.second;
            return;
        }
    }
    counts.append({genreId, 1});
}

} // namespace

SortingEngine::SortingEngine(SortingConfig config, const QList<SortableCopy> &copies)
    : _config(std::move(config))
    , _classifier(_config.genres)
{
    analyse(copies);
}

void SortingEngine::analyse(const QList<SortableCopy> &copies)
{
    QList<std::pair<QString, ArtistTally>> tallies;
    QSet<QString> seenReleases; // artist key, "|", release id
    for (const SortableCopy &copy : copies) {
        if (isCompilation(copy))
            continue;
        const QString key = copy.artistKey();
        auto found = _artistIndex.constFind(key);
        if (found == _artistIndex.cend()) {
            found = _artistIndex.insert(key, tallies.size());
            tallies.append({key, ArtistTally{&copy, {}, {}}});
        }
        ArtistTally &tally = tallies[*found].second;
        const QString pair = key + QLatin1Char('|') + copy.releaseId;
        if (seenReleases.contains(pair))
            continue;
        seenReleases.insert(pair);
        // Every release counts once per artist, however many copies or editions of it are owned.
        const GenreScores scores = _classifier.scores(copy.genres, copy.styles);
        if (const auto genre = releaseGenreFromScores(copy, scores))
            increment(tally.counts, *genre);
        for (const auto &[genreId, score] : scores)
            tally.scoreSums[genreId] += score;
    }

    _artists.reserve(tallies.size());
    for (const auto &[key, tally] : tallies) {
        std::optional<QString> winner;
        int winnerCount = 0;
        for (const auto &[genreId, count] : tally.counts) {
            const bool wins = !winner || count > winnerCount
                || (count == winnerCount
                    && (tally.scoreSums.value(genreId) > tally.scoreSums.value(*winner)
                        || (tally.scoreSums.value(genreId) == tally.scoreSums.value(*winner)
                            && _classifier.rankOf(genreId) < _classifier.rankOf(*winner))));
            if (wins) {
                winner = genreId;
                winnerCount = count;
            }
        }
        ArtistGenreInfo info;
        info.artistId = tally.firstCopy->artistId;
        info.artistName = tally.firstCopy->artistDisplay;
        info.releaseCounts = tally.counts;
        info.computedGenre = winner;
        const auto &manual = tally.firstCopy->mainGenreId;
        if (manual && _classifier.byId(*manual))
            info.manualGenre = manual;
        _artists.append({key, info});
    }
}

const ArtistGenreInfo *SortingEngine::artist(const QString &artistKey) const
{
    const auto found = _artistIndex.constFind(artistKey);
    return found == _artistIndex.cend() ? nullptr : &_artists.at(*found).second;
}

std::optional<QString> SortingEngine::releaseGenreFromScores(const SortableCopy &copy, const GenreScores &scores) const
{
    auto found = _releaseGenres.constFind(copy.releaseId);
    if (found == _releaseGenres.cend())
        found = _releaseGenres.insert(copy.releaseId, _classifier.strongest(scores));
    return *found;
}

std::optional<QString> SortingEngine::releaseGenre(const SortableCopy &copy) const
{
    const auto found = _releaseGenres.constFind(copy.releaseId);
    if (found != _releaseGenres.cend())
        return *found;
    return releaseGenreFromScores(copy, _classifier.scores(copy.genres, copy.styles));
}

bool SortingEngine::isCompilation(const SortableCopy &copy) const
{
    if (copy.compilation)
        return *copy.compilation;
    return isVariousArtists(copy.artistDisplay)
        || (_config.soundtracksAsCompilations && isSoundtrack(copy.genres, copy.styles));
}

QString SortingEngine::artistSortKey(const SortableCopy &copy)
{
    if (copy.sortName && !copy.sortName->trimmed().isEmpty())
        return normalizeText(*copy.sortName);
    return normalizeName(copy.artistDisplay);
}

int SortingEngine::groupRank(const QString &group) const
{
    if (group == SortGroups::compilations)
        return SortGroups::compilationsRank;
    if (group == SortGroups::other)
        return SortGroups::otherRank;
    return _classifier.rankOf(group);
}

const SortPlacement &SortingEngine::placementOf(const SortableCopy &copy) const
{
    auto found = _placements.find(copy.copyId);
    if (found == _placements.end())
        found = _placements.emplace(copy.copyId, computePlacement(copy)).first;
    return found->second;
}

SortPlacement SortingEngine::computePlacement(const SortableCopy &copy) const
{
    const bool compilation = isCompilation(copy);
    std::optional<QString> group;
    if (compilation && _config.compilationMode == CompilationMode::separate) {
        group = SortGroups::compilations;
    } else if (compilation) {
        group = releaseGenre(copy);
    } else if (const ArtistGenreInfo *info = artist(copy.artistKey())) {
        group = info->effectiveGenre();
    }
    const QString groupId = group.value_or(SortGroups::other);

    QStringList parts;
    if (compilation)
        parts = {kCompilationKeyHead, normalizeName(copy.title), yearText(copy.year)};
    else
        parts = {artistSortKey(copy), normalizeName(copy.artistDisplay), yearText(copy.year), normalizeName(copy.title)};
    return SortPlacement{groupId, groupRank(groupId), compilation, parts.join(kKeySeparator)};
}

int SortingEngine::compare(const SortableCopy &a, const SortableCopy &b) const
{
    return compareByPlacement(a, placementOf(a), b, placementOf(b));
}

QList<SortableCopy> SortingEngine::sorted(const QList<SortableCopy> &copies) const
{
    // Placements are looked up once per copy rather than twice per comparison.
    std::vector<const SortPlacement *> placements;
    placements.reserve(std::size_t(copies.size()));
    for (const SortableCopy &copy : copies)
        placements.push_back(&placementOf(copy));
    std::vector<qsizetype> order(std::size_t(copies.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return compareByPlacement(copies.at(a), *placements[std::size_t(a)], copies.at(b),
                                  *placements[std::size_t(b)])
            < 0;
    });
    QList<SortableCopy> result;
    result.reserve(copies.size());
    for (const qsizetype index : order)
        result.append(copies.at(index));
    return result;
}

} // namespace quorvale
