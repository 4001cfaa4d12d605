#include "features/shelves/shelf_failures.h"

#include <QtDebug>

namespace quorvale {

QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("?");
    }
}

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
