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
    QSet<std::pair<qsizetype, QString>> seenReleases; // artist, release id
    seenReleases.reserve(copies.size());
    _releases.reserve(copies.size());
    for (const SortableCopy &copy : copies) {
        ReleaseFacts &facts = releaseFacts(copy);
        if (isCompilation(copy, facts))
            continue;
        const QString key = copy.artistKey();
        auto found = _artistIndex.constFind(key);
        if (found == _artistIndex.cend()) {
            found = _artistIndex.insert(key, tallies.size());
            tallies.append({key, ArtistTally{&copy, {}, {}}});
        }
        // Every release counts once per artist, however many copies or editions of it are owned.
        const qsizetype seenBefore = seenReleases.size();
        seenReleases.insert({*found, copy.releaseId});
        if (seenReleases.size() == seenBefore)
            continue;
        ArtistTally &tally = tallies[*found].second;
        const GenreScores scores = _classifier.scores(copy.genres, copy.styles);
        if (!facts.genre)
            facts.genre = _classifier.strongest(scores);
        if (*facts.genre)
            increment(tally.counts, **facts.genre);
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

std::optional<QString> SortingEngine::releaseGenre(const SortableCopy &copy) const
{
    ReleaseFacts &facts = releaseFacts(copy);
    if (!facts.genre)
        facts.genre = _classifier.strongest(_classifier.scores(copy.genres, copy.styles));
    return *facts.genre;
}

bool SortingEngine::isCompilation(const SortableCopy &copy) const { return isCompilation(copy, releaseFacts(copy)); }

bool SortingEngine::isCompilation(const SortableCopy &copy, ReleaseFacts &facts) const
{
    if (copy.compilation)
        return *copy.compilation;
    const bool various = artistLine(copy.artistDisplay).various;
    if (various || !_config.soundtracksAsCompilations)
        return various;
    if (!facts.soundtrack)
        facts.soundtrack = isSoundtrack(copy.genres, copy.styles);
    return *facts.soundtrack;
}

SortingEngine::ArtistLine SortingEngine::artistLine(const QString &artistDisplay) const
{
    auto found = _artistLines.constFind(artistDisplay);
    if (found == _artistLines.cend())
        found = _artistLines.insert(artistDisplay, ArtistLine{isVariousArtists(artistDisplay), normalizeName(artistDisplay)});
    return *found;
}

namespace {
bool hasSortName(const SortableCopy &copy) { return copy.sortName && !copy.sortName->trimmed().isEmpty(); }
} // namespace

QString SortingEngine::artistSortKey(const SortableCopy &copy)
{
    return hasSortName(copy) ? normalizeText(*copy.sortName) : normalizeName(copy.artistDisplay);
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
    const auto [found, added] = _placements.try_emplace(copy.copyId);
    if (added)
        found->second = computePlacement(copy);
    return found->second;
}

SortPlacement SortingEngine::computePlacement(const SortableCopy &copy) const
{
    ReleaseFacts &facts = releaseFacts(copy);
    const bool compilation = isCompilation(copy, facts);
    std::optional<QString> group;
    if (compilation && _config.compilationMode == CompilationMode::separate) {
        group = SortGroups::compilations;
    } else if (compilation) {
        if (!facts.genre)
            facts.genre = _classifier.strongest(_classifier.scores(copy.genres, copy.styles));
        group = *facts.genre;
    } else if (const ArtistGenreInfo *info = artist(copy.artistKey())) {
        group = info->effectiveGenre();
    }
    const QString groupId = group.value_or(SortGroups::other);
    return SortPlacement{groupId, groupRank(groupId), compilation, sortKey(copy, compilation, facts)};
}

// Compilations: "~", title, year. Others: artist sort key, artist line, year, title.
QString SortingEngine::sortKey(const SortableCopy &copy, bool compilation, ReleaseFacts &facts) const
{
    if (!facts.sortTitle)
        facts.sortTitle = normalizeName(copy.title);
    QStringList parts;
    if (compilation) {
        parts = {kCompilationKeyHead, *facts.sortTitle, yearText(copy.year)};
    } else {
        const QString artistName = artistLine(copy.artistDisplay).sortName;
        parts = {hasSortName(copy) ? normalizeText(*copy.sortName) : artistName, artistName, yearText(copy.year),
                 *facts.sortTitle};
    }
    return parts.join(kKeySeparator);
}

int SortingEngine::compare(const SortableCopy &a, const SortableCopy &b) const
{
    return compareByPlacement(a, placementOf(a), b, placementOf(b));
}

std::vector<qsizetype> SortingEngine::sortedOrder(const QList<SortableCopy> &copies) const
{
    // Placements are looked up once per copy rather than twice per comparison.
    std::vector<const SortPlacement *> placements;
    placements.reserve(std::size_t(copies.size()));
    _placements.reserve(_placements.size() + std::size_t(copies.size()));
    for (const SortableCopy &copy : copies)
        placements.push_back(&placementOf(copy));
    std::vector<qsizetype> order(std::size_t(copies.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return compareByPlacement(copies.at(a), *placements[std::size_t(a)], copies.at(b),
                                  *placements[std::size_t(b)])
            < 0;
    });
    return order;
}

QList<SortableCopy> SortingEngine::sorted(const QList<SortableCopy> &copies) const
{
    QList<SortableCopy> result;
    result.reserve(copies.size());
    for (const qsizetype index : sortedOrder(copies))
        result.append(copies.at(index));
    return result;
}

} // namespace quorvale
