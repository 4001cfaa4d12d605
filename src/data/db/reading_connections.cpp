/*
 * Keeps a small stock of open connections to one database file and lends them out. A database
 * connection finds its stock through of(), take() hands out an idle connection or opens one, and
 * the lease's destructor returns it. The idle list is the shared state; lending and returning
 * change it under the mutex.
 */
#include "data/db/reading_connections.h"

#include "data/db/database_connection.h"

#include <sqlite3.h>

namespace quorvale {

ReadingConnections::Lease::Lease(std::shared_ptr<ReadingConnections> owner, std::unique_ptr<DatabaseConnection> connection)
    : _owner(std::move(owner)), _connection(std::move(connection))
{
}

ReadingConnections::Lease::~Lease()
{
    // The lease's shared pointer keeps the owner alive until here, even when the database
    // connection it belonged to has already dropped it.
    _owner->giveBack(std::move(_connection));
}

namespace {

// Kept beside the connection whose file they read, and closed with it (or after a rollback, which
// drops what is kept beside a connection: the next read opens them again).
struct Kept {
    std::shared_ptr<ReadingConnections> connections;
};

} // namespace

std::shared_ptr<ReadingConnections> ReadingConnections::of(DatabaseConnection &c)
{
    Kept &kept = c.derived<Kept>();
    if (!kept.connections) {
        const char *name = sqlite3_db_filename(c.handle(), "main");
        if (!name || !*name)
            return nullptr;
        kept.connections = std::make_shared<ReadingConnections>(QString::fromUtf8(name));
    }
    return kept.connections;
}

ReadingConnections::ReadingConnections(QString file) : _file(std::move(file)) {}

ReadingConnections::~ReadingConnections() = default;

std::unique_ptr<ReadingConnections::Lease> ReadingConnections::take()
{
    std::unique_ptr<DatabaseConnection> connection;
    {
        const QMutexLocker lock(&_mutex);
        if (!_idle.empty()) {
            connection = std::move(_idle.back());
            _idle.pop_back();
        }
    }
    // Opened after the lock is released, so a slow open holds up no other reader's take or return.
    if (!connection)
        connection = std::make_unique<DatabaseConnection>(_file);
    return std::make_unique<Lease>(shared_from_this(), std::move(connection));
}

QThreadPool &ReadingConnections::threads()
{
    static QThreadPool pool;
    return pool;
}

void ReadingConnections::giveBack(std::unique_ptr<DatabaseConnection> connection)
{
    const QMutexLocker lock(&_mutex);
    if (_idle.size() < kKept)
        _idle.push_back(std::move(connection));
}

} // namespace quorvale
