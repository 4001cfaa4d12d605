#pragma once

#include "data/repositories/compartment_positions.h"
#include "data/repositories/live_stream.h"
#include "data/repositories/previous_location.h"
#include "data/repositories/sorting_reads.h"
#include "data/repositories/sorting_snapshot.h"
#include "domain/sorting/shelving_plan.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quorvale {

class AppDatabase;
class SyncTransaction;
class SyncWriter;

// The storage side of shelf sorting: reads the snapshot the engine and the planner start from,
// keeps the synchronised sorting preferences, main genres and placement rules, and applies and
// undoes shelving plans. Every write goes through the SyncWriter.
class SortingRepository {
public:
    SortingRepository(AppDatabase &db, SyncWriter &writer);

    // --- reads -------------------------------------------------------------------------------------
    QCoro::Task<SortingSnapshot> snapshot();
    // Follows every change of the tables the snapshot reads; the repository must outlive it.
    std::shared_ptr<LiveStream<SortingSnapshot>> watchSnapshot();
    QCoro::Task<SortingConfig> config();
    QCoro::Task<QList<MainGenre>> genres();
    QCoro::Task<QList<SortableCopy>> sortableCopies();
    QCoro::Task<QHash<QString, PlacementRule>> rules();
    QCoro::Task<QList<CompartmentSlot>> compartmentSlots();
    QCoro::Task<std::optional<QString>> pref(QString key);
    QCoro::Task<void> setPref(QString key, QString value);

    // --- writes ------------------------------------------------------------------------------------
    // Moves every copy of the plan, in order, and arranges the compartments involved; returns where
    // each copy stood before, for restore.
    QCoro::Task<QList<PreviousLocation>> apply(ShelvingPlan plan);
    // Puts the copies back; a compartment deleted since is not restored (the copy stays unplaced).
    QCoro::Task<void> restore(QList<PreviousLocation> previous);

    // An empty list marks the rule deleted, and writes nothing when there is no rule to delete.
    QCoro::Task<void> setRule(QString target, SortMedium medium, QStringList compartmentIds);
    QCoro::Task<void> setRuleForAll(QStringList targets, SortMedium medium, QStringList compartmentIds);
    // Without an id a new genre, appended last; returns the genre's id.
    QCoro::Task<QString> saveGenre(QString name, QStringList aliases, std::optional<QString> id = std::nullopt);
    // Marks the genre and its three rules deleted and clears it from every artist that had it.
    QCoro::Task<void> deleteGenre(QString id);
    QCoro::Task<void> reorderGenres(QStringList ids);
    // Creates the built-in genres the collection uses most that do not exist yet; returns how many.
    QCoro::Task<int> suggestGenres();
    QCoro::Task<void> setArtistGenre(QString artistId, std::optional<QString> genreId);
    QCoro::Task<void> setReleaseCompilation(QString releaseId, std::optional<bool> mark);
    QCoro::Task<void> setCompilationMode(CompilationMode mode);
    QCoro::Task<void> setSoundtracksAsCompilations(bool flag);

    // The built-in main genres suggestGenres draws on (ids "s0", "s1", …).
    static QList<MainGenre> builtInGenres();

    // Synchronous bodies, for runs.
    static void setRule(SyncTransaction &t, const QString &target, SortMedium medium, const QStringList &compartmentIds);
    static QString saveGenre(SyncTransaction &t, const QString &name, const QStringList &aliases,
                             const std::optional<QString> &id);
    static void setArtistGenre(SyncTransaction &t, const QString &artistId, const std::optional<QString> &genreId);

private:
    AppDatabase &_db;
    SyncWriter &_writer;
    std::shared_ptr<CompartmentPositions> _positions;
};

} // namespace quorvale
