/*
 * Keeps one thread that opens the connection, runs queued jobs in turn and closes the connection.
 * Other threads only touch the queue and the stop flag, both under _mutex, and signal _wake.
 */
#include "data/db/database_worker.h"

#include "core/failure_log.h"
#include "core/log_categories.h"

namespace quorvale {

// The new thread enters loop() at once, so _thread is declared last: the queue, mutex and flag
// exist before it starts.
DatabaseWorker::DatabaseWorker(Opener opener) : _thread([this, opener = std::move(opener)] { loop(opener); }) {}

DatabaseWorker::~DatabaseWorker()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void DatabaseWorker::post(Job job)
{
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

DatabaseConnection &DatabaseWorker::connection()
{
    if (_openError)
        std::rethrow_exception(_openError);
    return *_connection;
}

void DatabaseWorker::loop(Opener opener)
{
    try {
        _connection = opener();
    } catch (...) {
        // Every operation fails with it; the log says once why.
        _openError = std::current_exception();
        logCaught(lcDatabase, QStringLiteral("Opening the database"), _openError);
    }
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // Stopping counts only once the queue is empty, so jobs posted before destruction
            // still run.
            if (_jobs.empty())
                break;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // The lock is released by now, so a job may itself post.
        job(*this);
    }
    _connection.reset();
}

} // namespace quorvale
