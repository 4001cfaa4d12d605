#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

namespace quorvale {

// The text a failed write shows the user: the exception's own message.
QString failureText(std::exception_ptr error);

// Runs a write started from the interface without waiting for it. Its failure is handed to
// `failed` (while the context lives) instead of escaping the handler that started it.
void runReported(QObject *context, QCoro::Task<void> task, std::function<void(const QString &)> failed);

} // namespace quorvale
