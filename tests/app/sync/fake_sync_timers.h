#pragma once

#include "app/sync/sync_timers.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace quorvale::test {

// Timers whose time moves only in advance(); due actions run in time order, each followed by the
// event loop's pending work (queued calls, coroutines resumed by finished tasks).
class FakeSyncTimers final : public SyncTimers {
public:
    QDateTime origin = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    qint64 elapsedMs = 0;

    QDateTime now() const override { return origin.addMSecs(elapsedMs); }

    std::unique_ptr<Timer> start(std::chrono::milliseconds delay, bool repeat, std::function<void()> action) override
    {
        auto entry = std::make_shared<Entry>(Entry{elapsedMs + delay.count(), delay.count(), repeat, std::move(action)});
        _entries.push_back(entry);
        return std::make_unique<Handle>(entry);
    }

    // Timers not cancelled and not yet run out.
    int activeCount() const
    {
        int n = 0;
        for (const auto &e : _entries)
            n += e->live ? 1 : 0;
        return n;
    }

    void advance(std::chrono::milliseconds by)
    {
        const qint64 target = elapsedMs + by.count();
        for (;;) {
            std::shared_ptr<Entry> next;
            for (const auto &e : _entries) {
                if (e->live && e->due <= target && (!next || e->due < next->due))
                    next = e;
            }
            if (!next)
                break;
            elapsedMs = next->due;
            if (next->repeat)
                next->due += next->interval;
            else
                next->live = false;
            auto action = next->action;
            action();
            settle();
        }
        elapsedMs = target;
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private:
    struct Entry {
        qint64 due;
        qint64 interval;
        bool repeat;
        std::function<void()> action;
        bool live = true;
    };
    class Handle final : public Timer {
    public:
        explicit Handle(std::shared_ptr<Entry> entry) : _entry(std::move(entry)) {}
        ~Handle() override { cancel(); }
        void cancel() override { _entry->live = false; }
        bool active() const override { return _entry->live; }

    private:
        std::shared_ptr<Entry> _entry;
    };

    std::vector<std::shared_ptr<Entry>> _entries;
};

} // namespace quorvale::test
