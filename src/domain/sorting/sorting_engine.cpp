/*
 * Turns copies into a group rank and a text key, then sorts by comparing those. The analysis run
 * by the constructor walks the copies once, counts releases per artist and genre, and settles one
 * group per artist; placements are worked out on demand from that result. Each copy is first
 * resolved to indexes into shared release and line tables. Those tables also grow during const
 * calls, so an index stays good where a reference into them may not: resolve the refs first, take
 * references afterwards.
 */
#include "domain/sorting/sorting_engine.h"

#include "core/normalize.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <numeric>
#include <vector>

namespace quorvale {

namespace {

// Lower than a space or any letter, so a part that is the start of a longer one sorts first:
// "abba" followed by the separator comes before "abba gold".
const QChar kKeySeparator(0x0001);
// Sorts after every character of a normalised text, so compilations close their group.
const QString kCompilationKeyHead = QStringLiteral("~");
// Puts undated copies behind those dated up to 9998 when the key parts before the year are equal.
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
        // Filled from the last digit back, with leading zeros: 87 becomes "0087", so that text
        // order agrees with number order from 0 to 9999.
        for (auto digit = _digits.rbegin(); digit != _digits.rend(); ++digit, value /= 10)
            *digit = char16_t(u'0' + value % 10);
    }
    // _other stays null unless the constructor met a value outside 0 to 9999, so it also tells
    // which buffer holds the text. The view points into this object and must not outlive it.
    QStringView view() const { return _other.isNull() ? QStringView(_digits.data(), _digits.size()) : _other; }

private:
    std::array<char16_t, 4> _digits{};
    QString _other;
};

// The parts joined by the key separator, in one allocation.
QString joinedKey(std::initializer_list<QStringView> parts)
{
    // One separator fewer than there are parts: parts of 1, 5 and 4 units need 2 + 10 = 12. The
    // buffer starts uninitialised, so this count must match exactly what the second loop writes,
    // and the list must hold at least one part.
    qsizetype size = qsizetype(parts.size()) - 1;
    for (const QStringView part : parts)
        size += part.size();
    QString key(size, Qt::Uninitialized);
    QChar *out = key.data();
    for (const QStringView &part : parts) {
        // The first part is recognised by its address, so the loop has to take the parts by
        // reference; a loop copy would never match.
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

// Four 16-bit units go into each number, the first in the highest bits: "ab" gives
// 0x0061006200000000 and 0. The array compares its numbers from left to right, so up to eight
// units are settled in two steps.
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

    // The views borrow the text of the copy and the placement, so both must outlive this object; a
    // temporary would leave them dangling.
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
    // The copy id settles what is still equal, so distinct copies come out in the same order
    // whatever order they arrived in.
    return sign(a.copyId.compare(b.copyId, Qt::CaseSensitive));
}

// Per-artist working state of the analysis.
struct ArtistTally {
    // Points into the list being analysed, so a tally is of use only while that list is alive and
    // unchanged.
    const SortableCopy *firstCopy = nullptr;
    QList<std::pair<QString, int>> counts;
    QHash<QString, double> scoreSums;
};

// The index of the text's entry, made when the text is first met: one hash per lookup.
template <typename T, typename Make>
qsizetype interned(QHash<QString, qsizetype> &index, std::vector<T> &entries, const QString &text, Make make)
{
    // The lookup below adds an entry for an unknown text, so a larger size afterwards means the
    // text is new. The slot takes the current entry count, the index the pushed entry will get. It
    // is read again after make has run, so make must not change this hash.
    const qsizetype before = index.size();
    qsizetype &slot = index[text];
    if (index.size() != before) {
        slot = qsizetype(entries.size());
        entries.push_back(make());
    }
    return slot;
}

// The linear search keeps genres in the order they were first counted, and that order reaches
// callers through releaseCounts.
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

// _config is declared before _classifier and so already holds the moved-in config when the
// classifier reads its genres. _snapshot shares the caller's data; keeping that share makes a
// later change to the caller's list detach, which snapshotRefs() relies on.
SortingEngine::SortingEngine(SortingConfig config, const QList<SortableCopy> &copies,
                             const ArtistAnalyses &analysed)
    : _config(std::move(config))
    , _classifier(_config.genres)
    , _snapshot(copies)
{
    analyse(copies, analysed);
}

// An unseen release gets an empty entry, so copies outside the analysed list work too. The entry
// may move _releases in memory.
qsizetype SortingEngine::releaseIndex(const QString &releaseId) const
{
    return interned(_releaseIndex, _releases, releaseId, [] { return ReleaseFacts{}; });
}

qsizetype SortingEngine::lineIndex(const QString &artistDisplay) const
{
    return interned(_lineIndex, _lines, artistDisplay,
                    [&] { return ArtistLine{isVariousArtists(artistDisplay), normalizeName(artistDisplay)}; });
}

// The artist is left at -1 here: analyse() fills it in for its own copies, computePlacement()
// looks it up for others.
SortingEngine::CopyRefs SortingEngine::refsOf(const SortableCopy &copy) const
{
    return CopyRefs{releaseIndex(copy.releaseId), lineIndex(copy.artistDisplay), -1};
}

// A match spares sortedOrder() from hashing ids and artist lines again; nullptr makes it resolve
// each copy afresh, with the same placements as a result.
const std::vector<SortingEngine::CopyRefs> *SortingEngine::snapshotRefs(const QList<SortableCopy> &copies) const
{
    // A list sharing the analysed list's data holds the same copies: a changed list detaches.
    const bool same = copies.size() == _snapshot.size() && copies.constData() == _snapshot.constData();
    return same && qsizetype(_snapshotRefs.size()) == copies.size() ? &_snapshotRefs : nullptr;
}

// The first loop tallies releases per artist, the second picks each artist's genre. tallies,
// given, _artists and _artistGroups all run in the order artists were first met, so one value from
// _artistIndex serves all four.
void SortingEngine::analyse(const QList<SortableCopy> &copies, const ArtistAnalyses &analysed)
{
    QList<std::pair<QString, ArtistTally>> tallies;
    std::vector<std::optional<ArtistGenreInfo>> given; // beside tallies
    QSet<std::pair<qsizetype, qsizetype>> seenReleases; // artist, release
    seenReleases.reserve(copies.size());
    _releaseIndex.reserve(copies.size());
    _releases.reserve(std::size_t(copies.size()));
    _snapshotRefs.reserve(std::size_t(copies.size()));
    for (const SortableCopy &copy : copies) {
        // Stored before any skip, so that the refs line up with the list index by index,
        // compilations included.
        CopyRefs &refs = _snapshotRefs.emplace_back(refsOf(copy));
        // Compilations neither count towards an artist's genre nor create an artist entry.
        if (isCompilation(copy, refs))
            continue;
        const QString key = copy.artistKey();
        auto found = _artistIndex.constFind(key);
        if (found == _artistIndex.cend()) {
            // The index is taken before the append, so it names the row about to be added. The
            // callback is asked just once per artist, with the first copy that is not a
            // compilation.
            found = _artistIndex.insert(key, tallies.size());
            tallies.append({key, ArtistTally{&copy, {}, {}}});
            given.push_back(analysed ? analysed(key, copy) : std::nullopt);
        }
        // Set ahead of the skips below, because every copy of the artist needs it for its
        // placement, counted or not.
        refs.artist = *found;
        if (given[std::size_t(*found)])
            continue;
        // Every release counts once per artist, however many copies or editions of it are owned.
        const qsizetype seenBefore = seenReleases.size();
        // An unchanged size means the pair was already there. The artist is part of the pair
        // because copies of one release may carry different artist keys.
        seenReleases.insert({*found, refs.release});
        if (seenReleases.size() == seenBefore)
            continue;
        ArtistTally &tally = tallies[*found].second;
        ReleaseFacts &facts = _releases[std::size_t(refs.release)];
        const GenreScores scores = _classifier.scores(copy.genres, copy.styles);
        // The first copy met fixes the genre for its release. The scores are worked out even when
        // the genre is known, since the sums below need them.
        if (!facts.genre)
            facts.genre = _classifier.strongest(scores);
        // The outer optional tells whether the genre was worked out, the inner one whether there
        // is any; a release without one adds to no count.
        if (*facts.genre)
            increment(tally.counts, **facts.genre);
        for (const auto &[genreId, score] : scores)
            tally.scoreSums[genreId] += score;
    }

    _artists.reserve(tallies.size());
    _artistGroups.reserve(std::size_t(tallies.size()));
    for (qsizetype i = 0; i < tallies.size(); ++i) {
        const auto &[key, tally] = tallies.at(i);
        if (const std::optional<ArtistGenreInfo> &info = given[std::size_t(i)]) {
            // An answer from the callback is taken whole; the manual genre on the copies here is
            // not consulted.
            addArtist(key, *info);
            continue;
        }
        std::optional<QString> winner;
        int winnerCount = 0;
        for (const auto &[genreId, count] : tally.counts) {
            // The higher release count wins, then the higher score sum, then the lower rank. With
            // two releases each for rock and jazz and sums of 3.5 and 4.0, jazz wins whatever its
            // rank.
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
        // Read from the artist's first copy alone. An id the classifier does not know, such as a
        // genre no longer in the config, leaves the manual genre unset.
        const auto &manual = tally.firstCopy->mainGenreId;
        if (manual && _classifier.byId(*manual))
            info.manualGenre = manual;
        addArtist(key, info);
    }
}

// Must be called once per tally and in their order, or the indexes in _artistIndex would point at
// the wrong artist.
void SortingEngine::addArtist(const QString &key, const ArtistGenreInfo &info)
{
    const QString group = info.effectiveGenre().value_or(SortGroups::other);
    _artistGroups.push_back(ArtistGroup{group, groupRank(group)});
    _artists.append({key, info});
}

// Gives nullptr for a key the analysis did not meet, such as an artist with nothing but
// compilations. _artists does not grow after construction, so the pointer lasts as long as the
// engine.
const ArtistGenreInfo *SortingEngine::artist(const QString &artistKey) const
{
    const auto found = _artistIndex.constFind(artistKey);
    return found == _artistIndex.cend() ? nullptr : &_artists.at(*found).second;
}

std::optional<QString> SortingEngine::releaseGenre(const SortableCopy &copy) const
{
    // Once the release has a cached genre, this copy's own tags are no longer read.
    ReleaseFacts &facts = _releases[std::size_t(releaseIndex(copy.releaseId))];
    if (!facts.genre)
        facts.genre = _classifier.strongest(_classifier.scores(copy.genres, copy.styles));
    return *facts.genre;
}

bool SortingEngine::isCompilation(const SortableCopy &copy) const { return isCompilation(copy, refsOf(copy)); }

// The user's answer goes first, and a "no" overrides everything else. Then comes the
// various-artists line, and last, if the config asks for it, the soundtrack tags, judged once per
// release.
bool SortingEngine::isCompilation(const SortableCopy &copy, const CopyRefs &refs) const
{
    if (copy.compilation)
        return *copy.compilation;
    const bool various = _lines[std::size_t(refs.line)].various;
    if (various || !_config.soundtracksAsCompilations)
        return various;
    ReleaseFacts &facts = _releases[std::size_t(refs.release)];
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

// The reference points into a QHash and lasts only until the next insertion, so use it before
// folding another name.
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

// Makes the same choice as sortKey(), but without the caches, since it is static.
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

const SortPlacement &SortingEngine::placementOf(const SortableCopy &copy) const { return placementOf(copy, nullptr); }

const SortPlacement &SortingEngine::placementOf(const SortableCopy &copy, const CopyRefs *refs) const
{
    // An id already present keeps its placement, even if the copy passed now differs from the one
    // first placed; only a new id is computed.
    const auto [found, added] = _placements.try_emplace(copy.copyId);
    if (added)
        found->second = computePlacement(copy, refs ? *refs : refsOf(copy));
    return found->second;
}

SortPlacement SortingEngine::computePlacement(const SortableCopy &copy, CopyRefs refs) const
{
    const bool compilation = isCompilation(copy, refs);
    // Needed for copies resolved outside the analysis. refs is this method's own copy, so filling
    // in the artist changes no stored refs. An artist the analysis never met stays at -1 and
    // leaves the copy in the rest group.
    if (!compilation && refs.artist < 0) {
        const auto found = _artistIndex.constFind(copy.artistKey());
        if (found != _artistIndex.cend())
            refs.artist = *found;
    }
    QString group = SortGroups::other;
    int rank = SortGroups::otherRank;
    if (compilation && _config.compilationMode == CompilationMode::separate) {
        group = SortGroups::compilations;
        rank = SortGroups::compilationsRank;
    } else if (compilation) {
        // An in-genre compilation follows its own release's tags, not an artist's group; without a
        // genre it joins the rest group.
        ReleaseFacts &facts = _releases[std::size_t(refs.release)];
        if (!facts.genre)
            facts.genre = _classifier.strongest(_classifier.scores(copy.genres, copy.styles));
        group = facts.genre->value_or(SortGroups::other);
        rank = groupRank(group);
    } else if (refs.artist >= 0) {
        const ArtistGroup &artistGroup = _artistGroups[std::size_t(refs.artist)];
        group = artistGroup.group;
        rank = artistGroup.rank;
    }
    return SortPlacement{group, rank, compilation, sortKey(copy, compilation, refs)};
}

// Compilations: "~", title, year. Others: artist sort key, artist line, year, title.
QString SortingEngine::sortKey(const SortableCopy &copy, bool compilation, const CopyRefs &refs) const
{
    ReleaseFacts &facts = _releases[std::size_t(refs.release)];
    if (!facts.sortTitle)
        facts.sortTitle = normalizeName(copy.title);
    // A named local, because the view may point into it until joinedKey() has copied the digits.
    const YearText year(copy.year);
    if (compilation)
        return joinedKey({kCompilationKeyHead, *facts.sortTitle, year.view()});
    const QString &artistName = _lines[std::size_t(refs.line)].sortName;
    const QString &artistKey = hasSortName(copy) ? foldedSortName(*copy.sortName) : artistName;
    // The artist line follows the sort key so that two artists sharing a sort name are not mixed
    // by year. With no sort name, a line folded to "abba", the year 1976 and the title "arrival"
    // give abba, abba, 1976, arrival.
    return joinedKey({artistKey, artistName, year.view(), *facts.sortTitle});
}

// The views point into cached placements; adding the second one does not move the first, because
// the map is node-based.
int SortingEngine::compare(const SortableCopy &a, const SortableCopy &b) const
{
    return compareFields(SortFields(a, placementOf(a)), SortFields(b, placementOf(b)));
}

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
    const std::vector<CopyRefs> *refs = snapshotRefs(copies);
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const SortableCopy &copy = copies.at(i);
        entries.push_back({SortFields(copy, placementOf(copy, refs ? &(*refs)[std::size_t(i)] : nullptr)), i});
    }
    // Entries equal in every field, such as one copy listed twice, may come out in either order,
    // as std::sort is not stable.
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
