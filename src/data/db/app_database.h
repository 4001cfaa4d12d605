#pragma once

#include "data/db/database_connection.h"
#include "data/db/database_worker.h"
#include "data/db/tables.h"

#include <QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace quorvale {

namespace detail {

// Suspends the awaiting coroutine, runs the job on the database thread, and resumes the coroutine
// on its own thread's event loop.
class DatabaseCall {
public:
    DatabaseCall(DatabaseWorker &worker, std::function<void(DatabaseWorker &)> job)
        : _worker(worker), _job(std::move(job))
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}

private:
    DatabaseWorker &_worker;
    std::function<void(DatabaseWorker &)> _job;
};

// What a job hands back across the threads: its value or its exception.
template<typename T>
struct JobOutcome {
    std::optional<T> value;
    std::exception_ptr error;

    template<typename F>
    void run(F &body, DatabaseConnection &connection) { value.emplace(body(connection)); }
    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template<>
struct JobOutcome<void> {
    std::exception_ptr error;

    template<typename F>
    void run(F &body, DatabaseConnection &connection) { body(connection); }
    void take()
    {
        if (error)
            std::rethrow_exception(error);
    }
};

} // namespace detail

// The application's one handle on its SQLite database. The connection lives on its own thread;
// callers await results. Work is handed over as closures that run on the database thread and use
// the synchronous DatabaseConnection; a transaction body is one such closure, so nothing else
// touches the connection until it ends. Watchers hear which tables changed through tablesChanged,
// on the thread that owns this object, after the outermost transaction commits.
class AppDatabase : public QObject, public GeneratedSchema {
    Q_OBJECT

public:
    // Returns at once; the file is opened (created, upgraded) on the database thread before any
    // other statement, and an error there fails every operation awaited afterwards. An empty path
    // means databaseFilePath(). Opening a file that an instance of this process already has open
    // returns that instance, so the process keeps one connection per file.
    static std::shared_ptr<AppDatabase> open(const QString &filePath = {});
    // "quorvale.sqlite" in the application data folder, which is created when missing.
    static QString databaseFilePath();

    ~AppDatabase() override;

    static constexpr int schemaVersion() { return 8; }
    const QString &filePath() const { return _filePath; }
    // Every table's SQL name with the set of its column names (not the full-text table).
    const QHash<QString, QSet<QString>> &columnsByTable() const;
    // The declaration of a table by its SQL name, or nullptr.
    static const TableInfo *tableInfo(const QString &name);

    // Runs body(connection) on the database thread and returns its result. Statements outside a
    // transaction commit one by one.
    template<typename F>
    auto run(F body) -> QCoro::Task<std::invoke_result_t<F &, DatabaseConnection &>>
    {
        using Result = std::invoke_result_t<F &, DatabaseConnection &>;
        auto outcome = std::make_shared<detail::JobOutcome<Result>>();
        // Named rather than temporary: GCC 12 destroys temporaries of a co_await expression twice.
        detail::DatabaseCall call(*_worker, [outcome, body = std::move(body)](DatabaseWorker &worker) mutable {
            try {
                outcome->run(body, worker.connection());
            } catch (...) {
                outcome->error = std::current_exception();
            }
        });
        co_await call;
        co_return outcome->take();
    }

    // Runs body(connection) as one transaction on the database thread: it commits when the body
    // returns and rolls back when it throws (the exception reaches the awaiting caller). The body
    // must do synchronous database work only; nested connection.transaction calls are savepoints.
    template<typename F>
    auto transaction(F body) -> QCoro::Task<std::invoke_result_t<F &, DatabaseConnection &>>
    {
        return run([body = std::move(body)](DatabaseConnection &c) mutable { return c.transaction(body); });
    }

    QCoro::Task<SqlRows> select(QString sql, QVariantList args = {});
    // Returns the number of changed rows; `updates` names the tables the statement writes.
    QCoro::Task<int> execute(QString sql, QVariantList args = {}, QSet<QString> updates = {});
    // Tells the watchers of these tables that they changed (for writes made outside this layer).
    void notifyUpdates(const QSet<QString> &tables);

    // Calls `callback` (in `context`'s thread) whenever one of `tables` has changed.
    QMetaObject::Connection watch(const QSet<QString> &tables, QObject *context, std::function<void()> callback);
    // The same with what changed: the tables of the notice and the keys of their changed rows. For
    // a context on another thread, or a notice emitted by hand, the keys know no table.
    using ChangeCallback = std::function<void(const QSet<QString> &changed, const ChangedKeys &keys)>;
    QMetaObject::Connection watchChanges(const QSet<QString> &tables, QObject *context, ChangeCallback callback);
    // Asks that notices carry the values of these columns of the table's changed rows, for writes
    // handed over from now on (see ChangedKeys).
    void watchKeys(const QString &table, const QStringList &columns);

    // The local key/value settings (table app_settings).
    QCoro::Task<std::optional<QString>> getSetting(QString key);
    // A value inserts or replaces the key's row; nothing deletes it.
    QCoro::Task<void> setSetting(QString key, std::optional<QString> value);

signals:
    void tablesChanged(const QSet<QString> &tables);

private:
    explicit AppDatabase(QString filePath);

    QString _filePath;
    std::unique_ptr<DatabaseWorker> _worker;
    // The keys of the notice being emitted; none while tablesChanged comes from elsewhere.
    const ChangedKeys *_noticeKeys = nullptr;
};

} // namespace quorvale
