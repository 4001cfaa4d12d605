#pragma once

#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace quorvale::host {

// One long-lived thread that runs jobs one at a time, in the order they were queued. What a job
// keeps between runs (the text recogniser's models) therefore only ever sees this thread.
class VisionWorkQueue {
public:
    VisionWorkQueue();
    // Lets the running job finish and drops the ones still waiting.
    ~VisionWorkQueue();

    VisionWorkQueue(const VisionWorkQueue &) = delete;
    VisionWorkQueue &operator=(const VisionWorkQueue &) = delete;

    void submit(std::function<void()> job);

private:
    void run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    QThread *_thread;
};

} // namespace quorvale::host
