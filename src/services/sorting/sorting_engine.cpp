/*
 * Puts copies into shelf order. The constructor counts genres over each artist's releases and
 * picks a main genre; a placement then gives a copy its group, rank and text key, and sorting
 * compares those before medium and copy id. Const methods fill shared caches without a lock, so
 * concurrent calls on one engine need outside locking. Placements are cached by copy id: a copy
 * edited under the same id keeps its first placement.
 */
#include "services/sorting/sorting_engine.h"

#include "core/normalize.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <numeric>
#include <vector>

namespace quorvale {

namespace {

// Lower than a space, so a part that another one merely extends comes first: "abba" sorts before
// "abba gold".
const QChar kKeySeparator(0x0001);
// Sorts after every character of a normalised text, so compilations close their group.
const QString kCompilationKeyHead = QStringLiteral("~");
// Puts records without a year behind those dated up to 9998.
constexpr int kMissingYear = 9999;

// The year as at least four digits, without an allocation for the years of records.
class YearText {
public:
    explicit YearText(std::optional<int> year)
    {
        int value = year.value_or(kMissingYear);
        if (value < 0 || value > 9999) {
            _other = QString::number(value).rightJustified(4, QLatin1Char('0'));
            return;
        }
        // Filled from the last digit backwards: 987 becomes "0987" and sorts before "1975" as
        // text, just as the numbers do.
        for (auto digit = _digits.rbegin(); digit != _digits.rend(); ++digit, value /= 10)
            *digit = char16_t(u'0' + value % 10);
    }
    // The view points into this object, which must outlive it.
    QStringView view() const { return _other.isNull() ? QStringView(_digits.data(), _digits.size()) : _other; }

private:
    std::array<char16_t, 4> _digits{};
    QString _other;
};

// The parts joined by the key separator, in one allocation.
QString joinedKey(std::initializer_list<QStringView> parts)
{
    // Starts with the separators: four parts need three. The list must hold at least one part.
    qsizetype size = qsizetype(parts.size()) - 1;
    for (const QStringView part : parts)
        size += part.size();
    // The text starts uninitialised, so the loop below has to write exactly `size` units.
    QString key(size, Qt::Uninitialized);
    QChar *out = key.data();
    for (const QStringView &part : parts) {
        // The first part is recognised by its address, which is why the loop takes references; a
        // copied part would never match.
        if (&part != parts.begin())
            *out++ = kKeySeparator;
        out = std::copy(part.begin(), part.end(), out);
    }
    return key;
}

int sign(int value) { return (value > 0) - (value < 0); }

// The first code units of a key packed into numbers that compare like the units, a missing unit
// as 0. Different heads order two keys as the keys themselves (a missing unit only meets a real
// one where the shorter key is a prefix of the longer); equal heads leave it to the keys. Most
// comparisons of a sort end here, without reading the keys' text.
using KeyHead = std::array<quint64, 2>;

// Four 16-bit units go into each number, the first unit highest, so eight units are covered. "ab"
// gives 0x0061006200000000 and then 0.
KeyHead headOf(QStringView key)
{
    KeyHead head{};
    const qsizetype units = std::min<qsizetype>(key.size(), qsizetype(head.size()) * 4);
    for (qsizetype i = 0; i < units; ++i)
        head[std::size_t(i / 4)] |= quint64(key[i].unicode()) << (16 * (3 - i % 4));
    return head;
}

// What the order compares, in the order it compares them.
struct SortFields {
    int groupRank;
    KeyHead keyHead;
    QStringView key; // by code units
    int mediaType;
    QStringView copyId;

    // Key and copy id are only borrowed: the placement and the copy must outlive these fields.
    SortFields(const SortableCopy &copy, const SortPlacement &placement)
        : groupRank(placement.groupRank)
        , keyHead(headOf(placement.key))
        , key(placement.key)
        , mediaType(enumIndex(copy.mediaType))
        , copyId(copy.copyId)
    {
    }
};

int compareFields(const SortFields &a, const SortFields &b)
{
    if (a.groupRank != b.groupRank)
        return a.groupRank < b.groupRank ? -1 : 1;
    if (a.keyHead != b.keyHead)
        return a.keyHead < b.keyHead ? -1 : 1;
    if (const int byKey = a.key.compare(b.key, Qt::CaseSensitive))
        return sign(byKey);
    if (a.mediaType != b.mediaType)
        return a.mediaType < b.mediaType ? -1 : 1;
    // The copy id settles what is left, so two copies with different ids never compare equal and
    // the order does not depend on the input order.
    return sign(a.copyId.compare(b.copyId, Qt::CaseSensitive));
}

// Per-artist working state of the analysis.
struct ArtistTally {
    // Points into the list given to `analyse` and is valid only while that runs.
    const SortableCopy *firstCopy = nullptr;
    QList<std::pair<QString, int>> counts;
    QHash<QString, double> scoreSums;
};

// A linear search keeps the genres in the order they were first met, which is also the order
// `releaseCounts` shows.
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

// The classifier reads the stored `_config`, as the parameter has been moved from; `_config` must
// therefore be declared before `_classifier`.
SortingEngine::SortingEngine(SortingConfig config, const QList<SortableCopy> &copies)
    : _config(std::move(config))
    , _classifier(_config.genres)
{
    analyse(copies);
}

void SortingEngine::analyse(const QList<SortableCopy> &copies)
{
    // `_artistIndex` holds positions in this list. `_artists` is filled in the same order at the
    // end, so the same positions serve `artist()` later.
    QList<std::pair<QString, ArtistTally>> tallies;
    QSet<std::pair<qsizetype, QString>> seenReleases; // artist, release id
    seenReleases.reserve(copies.size());
    _releases.reserve(copies.size());
    for (const SortableCopy &copy : copies) {
        ReleaseFacts &facts = releaseFacts(copy);
        // A compilation says nothing about its artist's genre. An artist with compilations only
        // gets no entry at all.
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
        // Inserting and then comparing sizes tells with a single lookup whether the pair was new.
        seenReleases.insert({*found, copy.releaseId});
        if (seenReleases.size() == seenBefore)
            continue;
        ArtistTally &tally = tallies[*found].second;
        const GenreScores scores = _classifier.scores(copy.genres, copy.styles);
        // Two nested optionals: the outer one is empty until the genre is worked out, the inner
        // one when the release turned out to have none.
        if (!facts.genre)
            facts.genre = _classifier.strongest(scores);
        if (*facts.genre)
            increment(tally.counts, **facts.genre);
        // Every scored genre adds to the sums, not just the release's strongest; they decide
        // between equal counts below.
        for (const auto &[genreId, score] : scores)
            tally.scoreSums[genreId] += score;
    }

    _artists.reserve(tallies.size());
    for (const auto &[key, tally] : tallies) {
        std::optional<QString> winner;
        int winnerCount = 0;
        // More releases win, then the higher score sum, then the lower rank. With rock and jazz at
        // 2 releases each and sums of 3.0 and 4.5, jazz replaces rock. On a full tie the genre met
        // first stays.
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
        // The manual genre is read from the artist's first counted copy and dropped when the
        // classifier does not know its id.
        const auto &manual = tally.firstCopy->mainGenreId;
        if (manual && _classifier.byId(*manual))
            info.manualGenre = manual;
        _artists.append({key, info});
    }
}

// Null for an artist who had no copy outside the compilations when the engine was built.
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

// A flag set on the copy decides alone, even when it is false. Otherwise a various-artists line
// makes a compilation, and a soundtrack tag does so only if the configuration asks for it.
bool SortingEngine::isCompilation(const SortableCopy &copy, ReleaseFacts &facts) const
{
    if (copy.compilation)
        return *copy.compilation;
    const bool various = artistLine(copy.artistDisplay).various;
    if (various || !_config.soundtracksAsCompilations)
        return various;
    if (!facts.soundtrack)
        facts.soundtrack = isSoundtrackRelease(copy);
    return *facts.soundtrack;
}

// Releases repeat a small set of tags: each spelling is judged once.
bool SortingEngine::isSoundtrackRelease(const SortableCopy &copy) const
{
    const auto soundtrackTag = [this](const QString &tag) {
        auto found = _soundtrackTags.constFind(tag);
        if (found == _soundtrackTags.cend())
            found = _soundtrackTags.insert(tag, isSoundtrackTag(tag));
        return *found;
    };
    return std::any_of(copy.genres.cbegin(), copy.genres.cend(), soundtrackTag)
        || std::any_of(copy.styles.cbegin(), copy.styles.cend(), soundtrackTag);
}

// Use the returned reference before looking up another name here, since adding an entry may move
// the cached ones.
const SortingEngine::ArtistLine &SortingEngine::artistLine(const QString &artistDisplay) const
{
    auto found = _artistLines.constFind(artistDisplay);
    if (found == _artistLines.cend())
        found = _artistLines.insert(artistDisplay, ArtistLine{isVariousArtists(artistDisplay), normalizeName(artistDisplay)});
    return *found;
}

const QString &SortingEngine::foldedSortName(const QString &sortName) const
{
    auto found = _foldedSortNames.constFind(sortName);
    if (found == _foldedSortNames.cend())
        found = _foldedSortNames.insert(sortName, normalizeText(sortName));
    return *found;
}

namespace {
// A sort name of blanks only counts as none.
bool hasSortName(const SortableCopy &copy)
{
    return copy.sortName && std::any_of(copy.sortName->cbegin(), copy.sortName->cend(), [](QChar c) { return !c.isSpace(); });
}
} // namespace

// Yields the same text as the first part of a non-compilation's key, but without the caches.
QString SortingEngine::artistSortKey(const SortableCopy &copy)
{
    return hasSortName(copy) ? normalizeText(*copy.sortName) : normalizeName(copy.artistDisplay);
}

// The two special groups are handled first because their ranks are fixed here, not taken from the
// classifier.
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
    // The empty entry is added first and filled afterwards, so `computePlacement` must not add to
    // `_placements` itself.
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
        // Mixed in with the rest, a compilation goes by its own release's genre, as the artist
        // tallies leave it out.
        if (!facts.genre)
            facts.genre = _classifier.strongest(_classifier.scores(copy.genres, copy.styles));
        group = *facts.genre;
    } else if (const ArtistGenreInfo *info = artist(copy.artistKey())) {
        group = info->effectiveGenre();
    }
    // Without a genre, or without an artist entry, the copy lands in the "other" group.
    const QString groupId = group.value_or(SortGroups::other);
    return SortPlacement{groupId, groupRank(groupId), compilation, sortKey(copy, compilation, facts)};
}

// Compilations: "~", title, year. Others: artist sort key, artist line, year, title.
QString SortingEngine::sortKey(const SortableCopy &copy, bool compilation, ReleaseFacts &facts) const
{
    if (!facts.sortTitle)
        facts.sortTitle = normalizeName(copy.title);
    const YearText year(copy.year);
    // Title comes before year here, while an artist's records run by year first.
    if (compilation)
        return joinedKey({kCompilationKeyHead, *facts.sortTitle, year.view()});
    // Each lookup fills a different cache, so neither reference is invalidated by the other.
    const QString &artistName = artistLine(copy.artistDisplay).sortName;
    const QString &artistKey = hasSortName(copy) ? foldedSortName(*copy.sortName) : artistName;
    // The artist line follows the sort key so that two artists sharing a sort name stay apart
    // instead of mixing by year.
    return joinedKey({artistKey, artistName, year.view(), *facts.sortTitle});
}

int SortingEngine::compare(const SortableCopy &a, const SortableCopy &b) const
{
    return compareFields(SortFields(a, placementOf(a)), SortFields(b, placementOf(b)));
}

// Returns positions in `copies`: {2, 0, 1} means the third copy stands first.
std::vector<qsizetype> SortingEngine::sortedOrder(const QList<SortableCopy> &copies) const
{
    // The fields are gathered once per copy, side by side, rather than looked up twice per comparison.
    struct Entry {
        SortFields fields;
        qsizetype index;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(copies.size()));
    _placements.reserve(_placements.size() + std::size_t(copies.size()));
    // The entries keep views into `copies` and into the cached placements, so earlier placements
    // must stay in place while later ones are added.
    for (qsizetype i = 0; i < copies.size(); ++i)
        entries.push_back({SortFields(copies.at(i), placementOf(copies.at(i))), i});
    // `std::sort` does not keep equal entries in order; only copies sharing an id can be affected.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return compareFields(a.fields, b.fields) < 0; });
    std::vector<qsizetype> order;
    order.reserve(entries.size());
    for (const Entry &entry : entries)
        order.push_back(entry.index);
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
