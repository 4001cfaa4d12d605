/*
 * Awaits a task inside a wrapper coroutine that catches and prints whatever it throws.
 */
#include "core/detached_task.h"

#include <QtDebug>

#include <exception>

namespace quorvale {

void runDetached(QCoro::Task<void> task, const char *what)
{
    // Task and label are parameters, not captures, because parameters live in the coroutine frame
    // while the closure dies with this statement. The label is a bare pointer and must outlive the
    // work.
    [](QCoro::Task<void> running, const char *label) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (const std::exception &e) {
            qDebug() << "Quorvale:" << label << "failed:" << e.what();
        } catch (...) {
            qDebug() << "Quorvale:" << label << "failed with a fault that is no exception";
        }
    }(std::move(task), what);
}

} // namespace quorvale
