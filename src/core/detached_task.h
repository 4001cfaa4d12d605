#pragma once

#include <QCoroTask>

namespace quorvale {

// Runs work nobody waits for. Whatever escapes it — an exception or a fault of another kind — is
// printed for debugging under `what` and goes no further, so it can never end the process.
void runDetached(QCoro::Task<void> task, const char *what);

} // namespace quorvale
