#include "features/shelves/shelf_failures.h"

#include <QtDebug>

namespace quorvale {

void runReported(QObject *context, QCoro::Task<void> task, std::function<void(const QString &)> failed)
{
    [](QPointer<QObject> guard, QCoro::Task<void> work, std::function<void(const QString &)> report)
        -> QCoro::Task<void> {
        try {
            co_await std::move(work);
        } catch (...) {
            const QString text = failureText(std::current_exception());
            qWarning() << "Quorvale: a shelf change failed:" << text;
            if (guard && report)
                report(text);
        }
    }(QPointer<QObject>(context), std::move(task), std::move(failed));
}

} // namespace quorvale
