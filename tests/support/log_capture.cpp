/*
 * Diverts Qt's log messages into one process-wide list while a LogCapture exists. The constructor
 * empties the list before it installs capture(), the destructor puts the earlier handler back, and
 * lines() returns a copy made under the lock that capture() also takes.
 */
#include "support/log_capture.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

namespace quorvale::test {
namespace {

// Lines come from worker threads too.
QMutex capturedLock;
QStringList captured;
QtMessageHandler previous = nullptr;

void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker lock(&capturedLock);
    captured.append(QString::fromUtf8(context.category ? context.category : "default") + QStringLiteral(": ") + message);
}

} // namespace

LogCapture::LogCapture()
{
    {
        QMutexLocker lock(&capturedLock);
        captured.clear();
    }
    QLoggingCategory::setFilterRules(QStringLiteral("quorvale.*=true"));
    previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&capturedLock);
    return captured;
}

QStringList LogCapture::linesOf(const QString &category) const
{
    // The colon ends the category, so asking for "a.b" does not also return lines of "a.b.c".
    const QString prefix = category + QStringLiteral(": ");
    QStringList of;
    for (const QString &line : lines())
        if (line.startsWith(prefix))
            of.append(line);
    return of;
}

} // namespace quorvale::test
