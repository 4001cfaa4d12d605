#pragma once

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/repositories/live_stream.h"
#include "data/repositories/sort_step.h"
#include "domain/enumerations.h"
#include "domain/sorting/sortable_copy.h"

#include <QCoroTask>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorvale {

class SortingEngine;
class SyncTransaction;
class SyncWriter;

// Compartment ids as the writers hand them over; none entries (copies without a location) are
// ignored.
using CompartmentIds = QList<std::optional<QString>>;

// Keeps the position column of the copies in every compartment numbered 1..n in the order the
// user chose for the inside of compartments (synchronised preference "shelves.compartmentOrder",
// custom criteria in "shelves.compartmentCriteria"). Writers hand the compartments their write
// touched to arrange(); in manual order arrange leaves positions alone.
//
// One instance per SyncWriter (of()), so that a deferred batch opened by a bulk job collects the
// compartments touched by every caller of that writer and renumbers each once when the outermost
// batch ends. Holders keep the shared pointer; the writer must outlive them.
class CompartmentPositions : public std::enable_shared_from_this<CompartmentPositions> {
public:
    // The writer's instance, created on first use.
    static std::shared_ptr<CompartmentPositions> of(SyncWriter &writer);

    CompartmentPositions(const CompartmentPositions &) = delete;
    CompartmentPositions &operator=(const CompartmentPositions &) = delete;

    SyncWriter &writer() const { return _writer; }

    QCoro::Task<CompartmentOrder> order();
    // Stores the order and renumbers every compartment in it.
    QCoro::Task<void> setOrder(CompartmentOrder order);
    QCoro::Task<QList<SortStep>> criteria();
    // Streams that follow synced_prefs; this instance must outlive them.
    std::shared_ptr<LiveStream<CompartmentOrder>> watchOrder();
    std::shared_ptr<LiveStream<QList<SortStep>>> watchCriteria();
    // Stores the criteria; renumbers every compartment when the order is custom.
    QCoro::Task<void> setCriteria(QList<SortStep> steps);

    // For writers inside their own SyncWriter run (database thread): renumbers the compartments in
    // the caller's transaction, seeing its earlier writes, or adds them to the open batch.
    void arrange(SyncTransaction &t, const CompartmentIds &ids);
    // The same as a run of its own.
    QCoro::Task<void> arrange(CompartmentIds ids);

    // Runs job() (returning QCoro::Task<T>) with a batch open: arrange calls of any caller of this
    // writer only collect their compartments until the outermost deferred ends, which renumbers
    // each collected compartment once, also when the job failed, and then returns the job's value
    // or raises its error.
    template<typename Job>
    auto deferred(Job job) -> decltype(job());

    // Renumbers every compartment holding a live copy in the current order, manual included (there
    // it closes gaps and keeps the present order), even while a batch is open. Returns the number
    // of positions changed.
    QCoro::Task<int> recalculate();

    // Whether a deferred batch is open.
    bool batchOpen() const;

    // Up to this many compartments the renumbering orders only their copies and those of their
    // artists; above it (a batch after a plan was applied, a recalculation) that selection comes near
    // the whole collection, and the whole is ordered instead.
    static constexpr qsizetype narrowReadLimit = 16;

    // The renumbering itself, inside a run: takes what the compartments' order depends on from the
    // connection's sortable copies, builds one engine and writes only positions that change. Returns their number.
    static int renumber(SyncTransaction &t, const QSet<QString> &ids, CompartmentOrder order);
    // Compares two copies by one custom criterion; copies without a value come last either way.
    static int compareBy(const SortStep &step, const SortingEngine &engine, const SortableCopy &a,
                         const SortableCopy &b);
    // normalizeText of the value; none for none and for what normalises to nothing.
    static std::optional<QString> text(const std::optional<QString> &value);

private:
    explicit CompartmentPositions(SyncWriter &writer);

    static QSet<QString> idSet(const CompartmentIds &ids);
    static int recalculate(SyncTransaction &t);
    static void renumberUnlessManual(SyncTransaction &t, const QSet<QString> &ids);
    void openBatch();
    // Closes one level; the outermost hands back the collected compartments (else empty).
    QSet<QString> closeBatch();
    QCoro::Task<void> renumberCollected(QSet<QString> ids);
    // Adds the ids to the open batch; false when no batch is open.
    bool collect(const QSet<QString> &ids);

    SyncWriter &_writer;
    mutable QMutex _lock; // depth and pending: arrange runs on the database thread
    int _depth = 0;
    QStringList _pending; // insertion-ordered
    QSet<QString> _pendingSet;
};

template<typename Job>
auto CompartmentPositions::deferred(Job job) -> decltype(job())
{
    using Value = typename decltype(job())::value_type;
    const std::shared_ptr<CompartmentPositions> self = shared_from_this();
    openBatch();
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<Value>, bool, Value>> value;
    try {
        auto task = job();
        if constexpr (std::is_void_v<Value>) {
            co_await std::move(task);
            value = true;
        } else {
            value.emplace(co_await std::move(task));
        }
    } catch (...) {
        error = std::current_exception();
    }
    QSet<QString> collected = closeBatch();
    if (error) {
        // The job's error is the one the caller needs to see, whatever the renumbering says.
        try {
            co_await self->renumberCollected(std::move(collected));
        } catch (...) {
            logCaught(lcDatabase, QStringLiteral("Renumbering after a failed change"), std::current_exception());
        }
        std::rethrow_exception(error);
    }
    co_await self->renumberCollected(std::move(collected));
    if constexpr (!std::is_void_v<Value>)
        co_return std::move(*value);
}

} // namespace quorvale
