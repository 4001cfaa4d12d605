#pragma once

#include "data/repositories/compartment_positions.h"
#include "data/repositories/live_stream.h"
#include "data/repositories/previous_location.h"
#include "data/repositories/shelf_stats.h"
#include "data/repositories/shelved_copy.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace quorvale {

class AppDatabase;
class DatabaseConnection;
class SyncTransaction;
class SyncWriter;

// The named arguments of createShelf.
struct NewShelf {
    std::optional<QString> room;
    std::optional<QString> description;
    qint64 color = 0xFFE8603C;
    int compartmentCount = 0;
    std::optional<int> columns;
    // Compartment i takes specs[i], else specs[0], else no measurements.
    QList<CompartmentSpec> specs;
};

// A live shelf with its live compartments, both in their display order, without what stands in them.
struct ShelfLayout {
    ShelfRow shelf;
    QList<CompartmentRow> compartments;
};

// Shelves, their compartments and where the copies stand in them. Every write goes through the
// SyncWriter; rows are only ever marked deleted. Placing and moving copies hand the compartments
// they touched to CompartmentPositions inside the same transaction.
class ShelfRepository {
public:
    ShelfRepository(AppDatabase &db, SyncWriter &writer);

    const std::shared_ptr<CompartmentPositions> &positions() const { return _positions; }

    // --- shelves and compartments ----------------------------------------------------------------
    QCoro::Task<QString> createShelf(QString name, NewShelf options = {});
    QCoro::Task<void> updateShelf(QString shelfId, QString name, std::optional<QString> description,
                                  std::optional<QString> room, qint64 color, std::optional<int> columns);
    // Deletes every live compartment of the shelf as deleteCompartment does, then the shelf.
    QCoro::Task<void> deleteShelf(QString shelfId);
    QCoro::Task<QString> createCompartment(QString name, QString shelfId, std::optional<int> capacity = std::nullopt,
                                           std::optional<QString> description = std::nullopt,
                                           std::optional<CompartmentSpec> spec = std::nullopt);
    QCoro::Task<void> updateCompartment(QString compartmentId, QString name, std::optional<QString> description,
                                        CompartmentSpec spec);
    // Its live copies lose compartment and position (they stay in the collection); then the
    // compartment is marked deleted. Rules naming it keep the id.
    QCoro::Task<void> deleteCompartment(QString compartmentId);
    // In list order; ids must name existing compartments.
    QCoro::Task<void> saveCompartmentSpecs(QList<std::pair<QString, CompartmentSpec>> specs);
    // Bijective base 26: 0 → "A", 25 → "Z", 26 → "AA", 702 → "AAA".
    static QString compartmentName(int index);

    QCoro::Task<QList<ShelfWithStats>> getShelves();
    // The streams below follow the tables they read; the repository must outlive them.
    std::shared_ptr<LiveStream<QList<ShelfWithStats>>> watchShelves();
    std::shared_ptr<LiveStream<std::optional<QString>>> watchLastCompartment();
    std::shared_ptr<LiveStream<QList<ShelvedCopy>>> watchCompartmentContents(std::optional<QString> compartmentId);
    // Local setting "location.lastCompartment"; none changes nothing.
    QCoro::Task<void> rememberCompartment(std::optional<QString> compartmentId);
    // The remembered compartment while it and its shelf are live.
    QCoro::Task<std::optional<QString>> lastCompartment();

    // --- placing and moving copies -------------------------------------------------------------
    QCoro::Task<QList<PreviousLocation>> placeCopy(QString copyId, std::optional<QString> compartmentId,
                                                   std::optional<QString> anchorCopyId = std::nullopt);
    // Puts the copies in front of the anchor (at the end without one) and numbers the target 1..n;
    // returns the previous location of every copy it changed.
    QCoro::Task<QList<PreviousLocation>> placeCopies(QStringList copyIds, std::optional<QString> compartmentId,
                                                     std::optional<QString> anchorCopyId = std::nullopt);
    QCoro::Task<void> moveCopies(QStringList copyIds, std::optional<QString> compartmentId, bool appendPositions = false);
    QCoro::Task<QList<PreviousLocation>> moveEditions(QStringList editionIds, std::optional<QString> compartmentId);
    // Writes each recorded location back (not into compartments deleted since; see CopyLocations).
    QCoro::Task<void> restoreLocations(QList<PreviousLocation> previous);
    // A compartment's copies in shelf order; none: the copies without a location.
    QCoro::Task<QList<ShelvedCopy>> compartmentContents(std::optional<QString> compartmentId);

    // The tables the contents and the statistics read, for watchers.
    static const QSet<QString> &contentsTables();
    static const QSet<QString> &shelvesTables();

    // Synchronous bodies, for runs of other writers.
    static QList<ShelvedCopy> contents(DatabaseConnection &c, const std::optional<QString> &compartmentId);
    static QList<ShelfWithStats> shelves(DatabaseConnection &c);
    static QList<ShelfLayout> layout(DatabaseConnection &c);
    static QString createCompartment(SyncTransaction &t, const QString &name, const QString &shelfId,
                                     std::optional<int> capacity, const std::optional<QString> &description,
                                     const std::optional<CompartmentSpec> &spec);
    static void deleteCompartment(SyncTransaction &t, const QString &compartmentId);
    void moveCopies(SyncTransaction &t, const QStringList &copyIds, const std::optional<QString> &compartmentId,
                    bool appendPositions);
    QList<PreviousLocation> placeCopies(SyncTransaction &t, const QStringList &copyIds,
                                        const std::optional<QString> &compartmentId,
                                        const std::optional<QString> &anchorCopyId);

private:
    AppDatabase &_db;
    SyncWriter &_writer;
    std::shared_ptr<CompartmentPositions> _positions;
};

} // namespace quorvale
