#pragma once

#include "data/db/change_follower.h"
#include "data/repositories/shelf_stats.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvale {

class DatabaseConnection;

// Rows that changed, by what they name.
struct ShelfSpineChanges {
    QSet<QString> compartments; // of copies that entered or left them, or changed in them
    QSet<QString> owners;       // editions and releases whose copies draw differently now
    bool colours = false;       // cover colours

    void unite(const ShelfSpineChanges &other);
    bool isEmpty() const { return compartments.isEmpty() && owners.isEmpty() && !colours; }
};

// What stands in each compartment (counts by media and the spines in shelf order), kept beside
// the connection. Everything is read once; after that the rows the connection's own writes change
// name the compartments to read again, so moving a copy reads the two compartments it left and
// entered instead of every copy on every shelf.
class ShelfSpineCache final : public ChangeFollower<ShelfSpineChanges> {
public:
    // What stands in one compartment; the spines' colours come from the cover colours known.
    struct Contents {
        int vinyl = 0;
        int cd = 0;
        QList<Spine> spines;
        QStringList coverHashes; // beside the spines, empty where a copy has no cover

        bool operator==(const Contents &) const = default;
    };

    // More compartments to read again than this, and everything is read instead.
    static constexpr qsizetype rereadLimit = 64;

    // The connection's cache, up to date with everything the connection sees (database thread).
    static ShelfSpineCache &of(DatabaseConnection &c);

    // The compartments' contents read from the database, as the cache holds them: of every
    // compartment, or only of those named.
    static QHash<QString, Contents> read(DatabaseConnection &c, const std::optional<QSet<QString>> &compartmentIds = {});

    const QHash<QString, Contents> &compartments() const { return _contents; }
    Contents contents(const QString &compartmentId) const { return _contents.value(compartmentId); }

    QHash<QString, QStringList> followedColumns() const override;
    void rowChanged(const QString &table, const QVariantList *before, const QVariantList *after) override;

private:
    void load(DatabaseConnection &c) override;
    bool update(DatabaseConnection &c, const ShelfSpineChanges &changes) override;
    void readColours(DatabaseConnection &c);
    void paint(Contents &contents) const;

    QHash<QString, Contents> _contents;
    QHash<QString, qint64> _colours; // cover hash → ARGB
};

} // namespace quorvale
