#pragma once

#include "data/repositories/sorting_snapshot.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvale {

class DatabaseConnection;
class SyncTransaction;

// Keys of the synchronised preferences that sorting and positions keep in synced_prefs.
struct SortingPrefs {
    static inline const QString compartmentOrder = QStringLiteral("shelves.compartmentOrder");
    static inline const QString compartmentCriteria = QStringLiteral("shelves.compartmentCriteria");
    static inline const QString compilations = QStringLiteral("sorting.compilations");
    static inline const QString soundtracksAsCompilations = QStringLiteral("sorting.soundtracksAsCompilations");
};

// The reads behind the sorting snapshot, on the database thread. Kept synchronous so that writers
// can call them inside their own run and see its earlier writes; SortingRepository wraps them.
struct SortingReads {
    // The tables the snapshot depends on.
    static const QSet<QString> &tables();

    static SortingSnapshot snapshot(DatabaseConnection &c);
    static SortingConfig config(DatabaseConnection &c);
    // Live genres by sort_order, then name; sortOrder is the index in that order.
    static QList<MainGenre> genres(DatabaseConnection &c);
    // Every live copy whose edition and release are live.
    static QList<SortableCopy> sortableCopies(DatabaseConnection &c);
    // The same, of these copies only (those that are not live are left out).
    static QList<SortableCopy> sortableCopiesById(DatabaseConnection &c, const QSet<QString> &copyIds);
    // Live rules naming at least one compartment, by rule key.
    static QHash<QString, PlacementRule> rules(DatabaseConnection &c);
    // Live compartments of live shelves, in shelf order.
    static QList<CompartmentSlot> compartmentSlots(DatabaseConnection &c);

    // The value of a live preference row.
    static std::optional<QString> pref(DatabaseConnection &c, const QString &key);
    static void setPref(SyncTransaction &t, const QString &key, const QString &value);
    static CompartmentOrder compartmentOrder(DatabaseConnection &c);
};

} // namespace quorvale
