#pragma once

#include "domain/sorting/artist_genre_info.h"
#include "domain/sorting/genre_classifier.h"
#include "domain/sorting/sort_groups.h"
#include "domain/sorting/sort_placement.h"
#include "domain/sorting/sortable_copy.h"
#include "domain/sorting/sorting_config.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvale {

// Decides where every copy belongs in the shelf order: its group (a main genre, the compilations
// or the rest) and its place inside the group (artist, year, title). Built from one snapshot: the
// constructor analyses the copies once (each artist's strongest main genre); afterwards only the
// caches grow. Not shared between threads.
class SortingEngine {
public:
    // For an artist (its key and its first copy met), what an analysis made elsewhere over all its
    // releases, under the same config, found; none: the artist is analysed from the copies given.
    using ArtistAnalyses = std::function<std::optional<ArtistGenreInfo>(const QString &, const SortableCopy &)>;

    // Artists that `analysed` answers for are placed by that answer; their copies here are not
    // counted again.
    SortingEngine(SortingConfig config, const QList<SortableCopy> &copies, const ArtistAnalyses &analysed = {});

    const SortingConfig &config() const { return _config; }
    const GenreClassifier &classifier() const { return _classifier; }
    // Artist key → what the analysis found, in the order the artists were first met.
    const QList<std::pair<QString, ArtistGenreInfo>> &artists() const { return _artists; }
    const ArtistGenreInfo *artist(const QString &artistKey) const;

    // Cached per copy id; the reference stays valid for the engine's lifetime.
    const SortPlacement &placementOf(const SortableCopy &copy) const;
    int groupRank(const QString &group) const;
    // Group rank, key (by code units), media type, copy id: 0 only for the same copy.
    int compare(const SortableCopy &a, const SortableCopy &b) const;
    // The copies in compare order; the argument stays as it is.
    QList<SortableCopy> sorted(const QList<SortableCopy> &copies) const;
    // The same order as indexes into the argument, for callers that keep the copies where they are.
    std::vector<qsizetype> sortedOrder(const QList<SortableCopy> &copies) const;
    bool isCompilation(const SortableCopy &copy) const;
    // The strongest main genre of the copy's release tags, cached per release.
    std::optional<QString> releaseGenre(const SortableCopy &copy) const;
    static QString artistSortKey(const SortableCopy &copy);
    QString groupLabel(const QString &group) const { return SortGroups::label(group, _classifier); }

private:
    // What the tags of one release say; tags are facts of the release, so copies of one release
    // share the answers. Each is worked out when first needed.
    struct ReleaseFacts {
        std::optional<bool> soundtrack;
        std::optional<std::optional<QString>> genre;
        std::optional<QString> sortTitle;
    };
    // What an artist line says, worked out once per distinct line.
    struct ArtistLine {
        bool various = false;
        QString sortName;
    };
    // The group an analysed artist's copies go to, with its rank.
    struct ArtistGroup {
        QString group;
        int rank = 0;
    };
    // Where one copy's shared facts sit, so that each of its texts is hashed once. An artist of
    // -1: not looked up (compilations), or not known.
    struct CopyRefs {
        qsizetype release = 0;
        qsizetype line = 0;
        qsizetype artist = -1;
    };

    void analyse(const QList<SortableCopy> &copies, const ArtistAnalyses &analysed);
    void addArtist(const QString &key, const ArtistGenreInfo &info);
    qsizetype releaseIndex(const QString &releaseId) const;
    qsizetype lineIndex(const QString &artistDisplay) const;
    CopyRefs refsOf(const SortableCopy &copy) const;
    // The refs the analysis found, when the argument is the very list it analysed.
    const std::vector<CopyRefs> *snapshotRefs(const QList<SortableCopy> &copies) const;
    bool isCompilation(const SortableCopy &copy, const CopyRefs &refs) const;
    bool isSoundtrackRelease(const SortableCopy &copy) const;
    const QString &foldedSortName(const QString &sortName) const;
    QString sortKey(const SortableCopy &copy, bool compilation, const CopyRefs &refs) const;
    const SortPlacement &placementOf(const SortableCopy &copy, const CopyRefs *refs) const;
    SortPlacement computePlacement(const SortableCopy &copy, CopyRefs refs) const;

    SortingConfig _config;
    GenreClassifier _classifier;
    QList<std::pair<QString, ArtistGenreInfo>> _artists;
    std::vector<ArtistGroup> _artistGroups; // beside _artists
    QHash<QString, qsizetype> _artistIndex;
    // The analysed list (shared, not copied) and its copies' refs, index by index.
    QList<SortableCopy> _snapshot;
    std::vector<CopyRefs> _snapshotRefs;
    // Logically constant: the caches only remember answers that the inputs already fix.
    mutable std::vector<ReleaseFacts> _releases;
    mutable QHash<QString, qsizetype> _releaseIndex; // release id → index into _releases
    mutable std::vector<ArtistLine> _lines;
    mutable QHash<QString, qsizetype> _lineIndex; // artist line → index into _lines
    mutable QHash<QString, bool> _soundtrackTags;     // by tag spelling
    mutable QHash<QString, QString> _foldedSortNames; // artist sort name → its folded form
    mutable std::unordered_map<QString, SortPlacement> _placements; // node-based: stable references
};

} // namespace quorvale
