#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QUrl>

#include <exception>

namespace quorvale {

// A category as Q_DECLARE_LOGGING_CATEGORY declares it.
using LogCategory = const QLoggingCategory &(*)();

// Logs a failure that is handled where it was caught and goes no further: what was being done,
// the failure's kind and technical detail, with any URL in it stripped of credentials and query
// values. Nothing else of the failure is written, so a token or password never reaches the log.
void logCaught(LogCategory category, const QString &doing, const std::exception &failure);
void logCaught(LogCategory category, const QString &doing, std::exception_ptr failure);

// A URL as a log line may show it: no user name or password, every query value replaced by "…".
QString redactedUrl(const QUrl &url);
// A text with every URL in it redacted as `redactedUrl` does.
QString redactedText(const QString &text);

} // namespace quorvale
