#pragma once

#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <vector>

namespace quorvale {

class DatabaseConnection;

// Connections that read the file of one connection beside its thread, kept open between reads:
// a fresh connection spends tens of milliseconds before its first row (the schema, the cache
// filled again), longer than many of the reads made beside. Safe to use from any thread.
class ReadingConnections : public std::enable_shared_from_this<ReadingConnections> {
public:
    // One connection, this reader's until it goes; then it is kept for the next.
    class Lease {
    public:
        Lease(std::shared_ptr<ReadingConnections> owner, std::unique_ptr<DatabaseConnection> connection);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;

        DatabaseConnection &connection() { return *_connection; }

    private:
        std::shared_ptr<ReadingConnections> _owner;
        std::unique_ptr<DatabaseConnection> _connection;
    };

    // The connections of the file at path; none for a database in memory or a temporary one,
    // which no other connection can open.
    static std::shared_ptr<ReadingConnections> of(DatabaseConnection &c);

    explicit ReadingConnections(QString file);
    ~ReadingConnections();

    // A kept connection, or a new one. Throws DatabaseError when the file cannot be opened.
    std::unique_ptr<Lease> take();

    // Threads of their own for reads beside the database thread: the shared pool may be busy
    // with long work such as decoding pictures.
    static QThreadPool &threads();

private:
    // More idle connections than this are closed: reads beside one another are few.
    static constexpr std::size_t kKept = 4;

    void giveBack(std::unique_ptr<DatabaseConnection> connection);

    QString _file;
    QMutex _mutex;
    std::vector<std::unique_ptr<DatabaseConnection>> _idle;
};

} // namespace quorvale
