/*
 * Runs a write as a detached coroutine whose exception ends in the log and, while the context
 * lives, in a message to the caller.
 */
#include "features/shelves/shelf_failures.h"

#include "core/failure_log.h"
#include "core/log_categories.h"

namespace quorvale {

void runReported(QObject *context, QCoro::Task<void> task, std::function<void(const QString &)> failed)
{
    // State travels as parameters, because captures would die with the lambda.
    [](QPointer<QObject> guard, QCoro::Task<void> work, std::function<void(const QString &)> report)
        -> QCoro::Task<void> {
        try {
            co_await std::move(work);
        } catch (...) {
            logCaught(lcDatabase, QStringLiteral("A shelf change"), std::current_exception());
            if (guard && report)
                report(failureText(std::current_exception()));
        }
    }(QPointer<QObject>(context), std::move(task), std::move(failed));
}

} // namespace quorvale
