#pragma once

#include "data/db/row_follower.h"
#include "data/repositories/shelf_stats.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvale {

class DatabaseConnection;

// What stands in each compartment (counts by media and the spines in shelf order), kept beside
// the connection. Everything is read once; after that the rows the connection's own writes change
// name the compartments to read again, so moving a copy reads the two compartments it left and
// entered instead of every copy on every shelf.
class ShelfSpineCache final : public RowFollower {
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
    void committed() override;
    void rolledBack() override;
    void lostTrack() override;

private:
    // Rows that changed, by what they name.
    struct Changes {
        QSet<QString> compartments; // of copies that entered or left them, or changed in them
        QSet<QString> owners;       // editions and releases whose copies draw differently now
        bool colours = false;       // cover colours

        void unite(const Changes &other);
        bool isEmpty() const { return compartments.isEmpty() && owners.isEmpty() && !colours; }
    };

    void bringUpToDate(DatabaseConnection &c);
    void load(DatabaseConnection &c);
    void readColours(DatabaseConnection &c);
    void paint(Contents &contents) const;

    bool _loaded = false;
    bool _readUncommitted = false; // read whole inside a transaction that has not ended yet
    qint64 _dataVersion = -1;
    Changes _pending;
    Changes _uncommitted;
    QHash<QString, Contents> _contents;
    QHash<QString, qint64> _colours; // cover hash → ARGB
};

} // namespace quorvale
