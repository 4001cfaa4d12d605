/*
 * Declares the log category to which folder reads report their results.
 */
#pragma once

#include <QLoggingCategory>

namespace quorvale::host {
Q_DECLARE_LOGGING_CATEGORY(musicLibraryLog)
} // namespace quorvale::host
