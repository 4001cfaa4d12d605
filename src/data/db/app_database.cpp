/*
 * Shares one database object per file and runs its SQL on that object's worker, while callers
 * await results in their own thread. An operation is wrapped as a job, posted to the worker, and
 * its coroutine is resumed through the event loop of the thread that awaited it. Change notices
 * travel the other way: the connection reports changed tables and row keys, a queued call brings
 * them into this object's thread, and a signal passes them to watchers. Opening errors do not
 * surface in open() but with the first operation.
 */
#include "data/db/app_database.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/db/schema_migrator.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <utility>

namespace quorvale {

namespace detail {

// The awaiting thread must run an event loop, or the coroutine never continues. The job has to
// keep its own result or exception: one thrown out of it would skip the call that resumes the
// coroutine. The helper object is deleted only once control returns to the loop, so it outlasts
// the resumed code.
void DatabaseCall::await_suspend(std::coroutine_handle<> waiting)
{
    // A plain object in the awaiting thread carries the resumption back into that thread's loop.
    auto *home = new QObject;
    _worker.post([job = std::move(_job), home, waiting](DatabaseWorker &worker) {
        job(worker);
        QMetaObject::invokeMethod(
            home,
            [home, waiting] {
                home->deleteLater();
                waiting.resume();
            },
            Qt::QueuedConnection);
    });
}

} // namespace detail

namespace {

// Never destroyed: an instance held in a static of its own may outlive every other static.
QMutex &registryMutex()
{
    static auto *mutex = new QMutex;
    return *mutex;
}

// Weak pointers let a database close when its last user drops it. Access only with registryMutex()
// held.
QHash<QString, std::weak_ptr<AppDatabase>> &registry()
{
    static auto *instances = new QHash<QString, std::weak_ptr<AppDatabase>>;
    return *instances;
}

} // namespace

std::shared_ptr<AppDatabase> AppDatabase::open(const QString &filePath)
{
    QString path = filePath;
    if (path.isEmpty()) {
        try {
            path = databaseFilePath();
        } catch (...) {
            // The error surfaces on the first operation, as every other open error does.
            logCaught(lcDatabase, QStringLiteral("Finding the database file"), std::current_exception());
        }
    }
    // The absolute path is the key, so a relative and an absolute spelling of a file share one
    // instance. An empty key marks a failed lookup; such an instance is never registered, so the
    // next open() tries again.
    const QString key = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    // Held from the lookup to the insertion, so two threads opening the same file cannot both
    // create an instance.
    QMutexLocker lock(&registryMutex());
    if (!key.isEmpty()) {
        if (std::shared_ptr<AppDatabase> running = registry().value(key).lock())
            return running;
    }
    std::shared_ptr<AppDatabase> database(new AppDatabase(key));
    if (!key.isEmpty())
        registry().insert(key, database);
    return database;
}

QString AppDatabase::databaseFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // mkpath() also succeeds for an existing folder, so this throws only when there is no location
    // or it cannot be created.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw DatabaseError(QStringLiteral("Cannot create the application data folder %1").arg(folder));
    return QDir(folder).filePath(QStringLiteral("quorvale.sqlite"));
}

AppDatabase::AppDatabase(QString filePath) : _filePath(std::move(filePath))
{
    // The worker ends before this object does, so its notices can always reach `this`.
    const QString path = _filePath;
    _worker = std::make_unique<DatabaseWorker>([this, path]() -> std::unique_ptr<DatabaseConnection> {
        if (path.isEmpty())
            databaseFilePath(); // throws the reason the folder is unusable
        auto connection = std::make_unique<DatabaseConnection>(path);
        // Migration comes before the notifier is installed and before the connection is handed
        // out, so no job meets an old schema.
        SchemaMigrator::migrate(*connection);
        // Called on the database's side, so it only queues. The lambda copies tables and keys,
        // because the references may be gone when the event runs.
        connection->setNotifier([this](const QSet<QString> &tables, const ChangedKeys &keys) {
            QMetaObject::invokeMethod(
                this,
                [this, tables, keys] {
                    // A watcher may spin an event loop that delivers the next notice meanwhile.
                    const ChangedKeys *outer = std::exchange(_noticeKeys, &keys);
                    emit tablesChanged(tables);
                    // Restores the outer notice instead of clearing it: if notice B arrives while
                    // A is being delivered, A's remaining watchers still get A's keys afterwards.
                    // The pointer is valid only during the emission.
                    _noticeKeys = outer;
                },
                Qt::QueuedConnection);
        });
        return connection;
    });
}

AppDatabase::~AppDatabase()
{
    // Done before taking the lock, so other threads can open databases while this worker winds
    // down.
    _worker.reset();
    QMutexLocker lock(&registryMutex());
    // The last reference is already gone here, so another thread may have registered a new
    // instance under the same path. That entry has not expired and must stay.
    if (!_filePath.isEmpty() && registry().value(_filePath).expired())
        registry().remove(_filePath);
}

const QHash<QString, QSet<QString>> &AppDatabase::columnsByTable() const
{
    // Built on the first call and shared from then on; initialisation of a local static is
    // thread-safe.
    static const QHash<QString, QSet<QString>> columns = [] {
        QHash<QString, QSet<QString>> map;
        for (const TableInfo *table : allTables()) {
            const QStringList names = table->columnNames();
            map.insert(table->name(), QSet<QString>(names.begin(), names.end()));
        }
        return map;
    }();
    return columns;
}

const TableInfo *AppDatabase::tableInfo(const QString &name)
{
    for (const TableInfo *table : allTables()) {
        if (table->name() == name)
            return table;
    }
    return nullptr;
}

QCoro::Task<SqlRows> AppDatabase::select(QString sql, QVariantList args)
{
    // The job runs later on another thread, so it owns its text and arguments instead of referring
    // to the caller's.
    return run([sql = std::move(sql), args = std::move(args)](DatabaseConnection &c) { return c.select(sql, args); });
}

QCoro::Task<int> AppDatabase::execute(QString sql, QVariantList args, QSet<QString> updates)
{
    return run([sql = std::move(sql), args = std::move(args), updates = std::move(updates)](DatabaseConnection &c) {
        return c.execute(sql, args, updates);
    });
}

void AppDatabase::notifyUpdates(const QSet<QString> &tables)
{
    if (tables.isEmpty())
        return;
    // Through the database thread, so the notice follows every write already handed over.
    _worker->post([tables](DatabaseWorker &worker) {
        try {
            worker.connection().notifyUpdates(tables);
        } catch (...) {
            // No connection, nothing changed.
        }
    });
}

void AppDatabase::watchKeys(const QString &table, const QStringList &columns)
{
    _worker->post([table, columns](DatabaseWorker &worker) {
        try {
            worker.connection().watchKeys(table, columns);
        } catch (...) {
            // No connection: there will be no notices either.
        }
    });
}

// The callback gets the whole set of changed tables, not just the watched ones. The context must
// live in this object's thread: a call queued to another thread would read _noticeKeys after the
// emission. Copy the keys to keep them beyond the callback.
QMetaObject::Connection AppDatabase::watchChanges(const QSet<QString> &tables, QObject *context,
                                                  ChangeCallback callback)
{
    return connect(this, &AppDatabase::tablesChanged, context,
                   [this, tables, callback = std::move(callback)](const QSet<QString> &changed) {
                       if (!changed.intersects(tables))
                           return;
                       // A notice from elsewhere names no rows: all of its tables count as unknown.
                       static const ChangedKeys unknown;
                       callback(changed, _noticeKeys ? *_noticeKeys : unknown);
                   });
}

// Uses only the signal's own argument, so unlike watchChanges() it does not depend on _noticeKeys.
QMetaObject::Connection AppDatabase::watch(const QSet<QString> &tables, QObject *context,
                                           std::function<void()> callback)
{
    return connect(this, &AppDatabase::tablesChanged, context,
                   [tables, callback = std::move(callback)](const QSet<QString> &changed) {
                       if (changed.intersects(tables))
                           callback();
                   });
}

QCoro::Task<std::optional<QString>> AppDatabase::getSetting(QString key)
{
    return run([key = std::move(key)](DatabaseConnection &c) -> std::optional<QString> {
        const std::optional<SettingRow> row = c.selectRow<AppSettingsTable>(QStringLiteral("WHERE \"key\" = ?"), {key});
        if (!row)
            return std::nullopt;
        return row->value;
    });
}

// No value deletes the row, so getSetting() then reports none.
QCoro::Task<void> AppDatabase::setSetting(QString key, std::optional<QString> value)
{
    return run([key = std::move(key), value = std::move(value)](DatabaseConnection &c) {
        if (value)
            c.insertOrUpdate(SettingRow{key, *value});
        else
            c.deleteRows<AppSettingsTable>(QStringLiteral("\"key\" = ?"), {key});
    });
}

} // namespace quorvale
