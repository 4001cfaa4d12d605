#pragma once

#include "data/db/database_connection.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quorvale {

// The database thread: it opens the connection first, then runs the posted jobs one at a time in
// the order posted. A job has the connection to itself while it runs, so a transaction that is one
// job has exclusive use of it.
class DatabaseWorker {
public:
    using Opener = std::function<std::unique_ptr<DatabaseConnection>()>;
    using Job = std::function<void(DatabaseWorker &)>;

    explicit DatabaseWorker(Opener opener);
    // Runs the jobs already posted, closes the connection and ends the thread.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker &) = delete;
    DatabaseWorker &operator=(const DatabaseWorker &) = delete;

    void post(Job job);
    // The open connection, for jobs; throws the error of the open when it failed.
    DatabaseConnection &connection();

private:
    void loop(Opener opener);

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::unique_ptr<DatabaseConnection> _connection;
    std::exception_ptr _openError;
    std::thread _thread;
};

} // namespace quorvale
