#pragma once

#include "data/db/row_follower.h"
#include "data/repositories/collection_query.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quorvale {

class DatabaseConnection;
class ReadingConnections;

// Every entry of the collection list (one per live edition with a live copy of a live release),
// kept beside the connection with the values its views filter and sort by. The whole collection is
// read once, by plain scans of the tables joined here rather than one statement with sub-selects
// per edition; afterwards the rows the connection's own writes change say which editions to read
// again. A list is then the entries filtered and ordered as the list statement (CollectionListSql)
// orders them, with equal results.
class CollectionEntries final : public RowFollower {
public:
    // More editions to read again than this, and the whole collection is read instead.
    static constexpr qsizetype rereadLimit = 2000;

    // How the latest bring-up-to-date was done: for tests and measurements.
    enum class Refresh { None, Partial, Full };

    // The connection's entries, up to date with everything the connection sees (database thread).
    static CollectionEntries &of(DatabaseConnection &c);

    // Whether the next list would first read the whole collection again (nothing read yet, another
    // connection wrote, or a change not followed row by row); changes nothing (database thread).
    static bool wouldReadAll(DatabaseConnection &c);

    QList<CollectionItem> list(const CollectionQuery &query);
    qsizetype size() const { return qsizetype(_entries.size()); }
    Refresh lastRefresh() const { return _lastRefresh; }

    QHash<QString, QStringList> followedColumns() const override;
    void rowChanged(const QString &table, const QVariantList *before, const QVariantList *after) override;
    void committed() override;
    void rolledBack() override;
    void lostTrack() override;

    // One entry with the stored values the list statement filters and orders by; those of its
    // release are shared with the release's other entries through the item.
    struct Entry {
        CollectionItem item; // location holds the place text; releaseEditions is counted when listed
        std::optional<QString> catalogNorm;
        qint64 lastAdded = 0;
        int unlocated = 0;
        bool knownMedia = false; // the stored medium names one (the views compare the stored text)
        bool epFormat = false;
    };

private:
    using Order = std::vector<const Entry *>;

    // Rows whose entries must be read again.
    struct Changes {
        QSet<QString> editions;
        QSet<QString> releases;
        bool places = false; // a compartment or shelf: any entry's place may differ

        void unite(const Changes &other);
        bool isEmpty() const { return editions.isEmpty() && releases.isEmpty() && !places; }
    };

    // What a query keeps, in the forms the entries hold.
    struct Filter {
        CollectionView view = CollectionView::all;
        std::optional<QString> releaseId;
        std::optional<QString> artistNorm;
        QList<QStringList> include; // JSON strings, as the stored arrays hold them
        QList<QStringList> exclude;
    };

    void bringUpToDate(DatabaseConnection &c);
    void loadAll(DatabaseConnection &c);
    // The editions whose entries the changes can reach: those named, and every edition of a
    // release named or holding one of them (an entry counts its release's editions).
    QSet<QString> reachedEditions(DatabaseConnection &c, const Changes &changes) const;
    void reread(DatabaseConnection &c, const QSet<QString> &editionIds);
    // With reading connections (outside a transaction), some scans of a whole read run on them.
    void read(DatabaseConnection &c, const std::optional<QStringList> &editionIds,
              const std::shared_ptr<ReadingConnections> &readers);
    void remove(const QString &editionId);
    // Every entry in the query's order, kept until the entries change.
    const Order &orderFor(const CollectionQuery &query);
    bool passes(const Entry &entry, const Filter &filter) const;
    // The items of the entries, in their order.
    QList<CollectionItem> itemsOf(const Order &chosen) const;
    int releaseEditions(const Entry &entry) const { return _releaseCounts.value(entry.item.releaseId()); }

    bool _loaded = false;
    bool _readUncommitted = false;
    qint64 _dataVersion = -1;
    Refresh _lastRefresh = Refresh::None;
    Changes _pending;
    Changes _uncommitted;
    std::vector<Entry> _entries;         // in no order
    QHash<QString, qsizetype> _index;    // edition id → its entry
    QHash<QString, int> _releaseCounts;  // release id → its entries
    QHash<QString, QString> _places;     // compartment id → place text
    std::unordered_map<int, Order> _orders; // by sort and direction
};

} // namespace quorvale
