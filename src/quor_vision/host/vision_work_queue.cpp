/*
 * Runs submitted jobs on a single worker thread, handing them over through a deque guarded by a
 * mutex and announced by a condition variable.
 */
#include "quor_vision/host/vision_work_queue.h"

namespace quorvale::host {

VisionWorkQueue::VisionWorkQueue() : _thread(QThread::create([this] { run(); }))
{
    _thread->setObjectName(QStringLiteral("quor_vision.work"));
    _thread->start();
}

VisionWorkQueue::~VisionWorkQueue()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Swapping under the lock leaves the dropped jobs' destructors to run after it is
        // released.
        dropped.swap(_jobs);
    }
    _wake.notify_one();
    _thread->wait();
    delete _thread;
    // Destroyed here, on the caller's thread, after the worker has ended.
    dropped.clear();
}

void VisionWorkQueue::submit(std::function<void()> job)
{
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void VisionWorkQueue::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // Stopping wins over jobs that are still queued.
            if (_stopping)
                return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // Runs without the lock, so a job may itself submit another.
        job();
    }
}

} // namespace quorvale::host
