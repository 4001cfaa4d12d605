#pragma once

#include "data/db/change_follower.h"
#include "domain/sorting/artist_genre_info.h"
#include "domain/sorting/sortable_copy.h"
#include "domain/sorting/sorting_config.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvale {

class DatabaseConnection;

// Rows whose copies must be read again, by the table that named them.
struct SortableCopyChanges {
    QSet<QString> copies;
    QSet<QString> editions;
    QSet<QString> releases;
    QSet<QString> artists;

    void unite(const SortableCopyChanges &other);
    bool isEmpty() const;
};

// Every sortable copy of the collection (what SortingReads::sortableCopies reads), kept beside the
// connection. The whole collection is read once; after that the rows the connection's own writes
// change say which copies to read again, so renumbering a compartment after one addition reads a
// copy or two instead of the compartment and every release of its artists. Positions written on
// their own, as renumbering writes them, are taken over from the row without a read.
class SortableCopyCache final : public ChangeFollower<SortableCopyChanges> {
public:
    // More copies to read again than this, and the whole collection is read instead.
    static constexpr qsizetype rereadLimit = 2000;

    // The connection's cache, up to date with everything the connection sees (database thread).
    static SortableCopyCache &of(DatabaseConnection &c);

    QList<SortableCopy> all() const;
    // The copies standing in these compartments.
    QList<SortableCopy> inCompartments(const QSet<QString> &compartmentIds) const;

    // What the analysis of all its releases finds for an artist (SortableCopy::artistKey) under
    // the config; none when no copy of it counts. Kept until a copy of the artist or the config
    // changes.
    std::optional<ArtistGenreInfo> analysedArtist(const SortingConfig &config, const QString &artistKey);

    QHash<QString, QStringList> followedColumns() const override;
    void rowChanged(const QString &table, const QVariantList *before, const QVariantList *after) override;

private:
    void load(DatabaseConnection &c) override;
    bool update(DatabaseConnection &c, const SortableCopyChanges &changes) override;
    // The copies these changes can have touched, found in the cache and, for those it may not hold
    // yet (of an edition or release that has just become live), in the database.
    QSet<QString> touchedCopies(DatabaseConnection &c, const SortableCopyChanges &changes) const;
    void reread(DatabaseConnection &c, const QSet<QString> &copyIds);
    void insert(const SortableCopy &copy);
    void remove(const QString &copyId);
    // A copy whose position alone changed; false when anything else it is sorted by changed too.
    bool takePosition(const QVariantList &before, const QVariantList &after);
    // One copy of each release of the artist: its copies all say the same of the artist.
    QList<SortableCopy> releasesOf(const QString &artistKey) const;

    QHash<QString, SortableCopy> _copies;
    QHash<QString, QSet<QString>> _byCompartment;
    QHash<QString, QSet<QString>> _byArtistKey;
    QHash<QString, QSet<QString>> _byRelease;
    QHash<QString, QSet<QString>> _byEdition;
    SortingConfig _analysedUnder;
    bool _analysedAll = false;
    QHash<QString, std::optional<ArtistGenreInfo>> _analysed; // by artist key
};

} // namespace quorvale
