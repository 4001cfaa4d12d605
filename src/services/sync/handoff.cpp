#include "services/sync/handoff.h"

namespace quorvale {

void Wakeup::notify()
{
    if (_posted || _waiting.empty())
        return;
    _posted = true;
    auto wake = [this] {
        _posted = false;
        // Those who wait again while being woken wait for the next notify.
        const std::vector<std::coroutine_handle<>> waiting = std::exchange(_waiting, {});
        for (const std::coroutine_handle<> waiter : waiting)
            waiter.resume();
    };
    QMetaObject::invokeMethod(&_context, wake, Qt::QueuedConnection);
}

} // namespace quorvale
