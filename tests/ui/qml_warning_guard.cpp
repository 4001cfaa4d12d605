#include "qml_warning_guard.h"

#include <QMutexLocker>
#include <QQmlEngine>
#include <QQmlError>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Messages that Qt itself prints from its own QML files, which no code of ours causes and none can
// avoid. Each entry says why it is tolerated; anything else from QML fails the file.
const QList<QRegularExpression> &allowed()
{
    static const QList<QRegularExpression> patterns{};
    return patterns;
}

bool fromQml(const char *file, const QString &text)
{
    static const QRegularExpression location(QStringLiteral("\\.qml:\\d+"));
    return (file && QByteArray(file).endsWith(".qml")) || location.match(text).hasMatch();
}

} // namespace

QmlWarningGuard &QmlWarningGuard::instance()
{
    static QmlWarningGuard guard;
    return guard;
}

bool QmlWarningGuard::counts(QtMsgType type, const char *category, const char *file, const QString &text)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return false;
    const QByteArray name(category ? category : "default");
    if (name != "qml" && name != "js" && name != "default")
        return false;
    if (!fromQml(file, text))
        return false;
    for (const QRegularExpression &pattern : allowed()) {
        if (pattern.match(text).hasMatch())
            return false;
    }
    return true;
}

void QmlWarningGuard::watch(QQmlEngine *engine)
{
    // The test log installs its handler once the first file runs; from the second file on, this
    // one sits above it.
    const QtMessageHandler current = qInstallMessageHandler(&QmlWarningGuard::handle);
    if (current != &QmlWarningGuard::handle)
        _previous = current;
    report();
    connect(engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings)
            note(warning.messageType(), "default", nullptr, warning.toString());
    });
    connect(engine, &QObject::destroyed, this, &QmlWarningGuard::report);
}

int QmlWarningGuard::finish()
{
    report();
    return _failedFiles;
}

void QmlWarningGuard::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The test log hands messages back to the handler it replaced once it stops logging, which
    // can be this one: a message that comes round again is printed and goes no further.
    static thread_local bool inside = false;
    if (inside) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    inside = true;
    QmlWarningGuard &guard = instance();
    // The engine's own warnings arrive through its signal; here only what scripts print.
    const QByteArray category(context.category ? context.category : "default");
    if (category == "js" || category == "qml")
        guard.note(type, context.category, context.file, text);
    if (guard._previous)
        guard._previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
    inside = false;
}

void QmlWarningGuard::note(QtMsgType type, const char *category, const char *file, const QString &text)
{
    if (!counts(type, category, file, text))
        return;
    const bool onTestThread = QCoreApplication::instance()
                              && QThread::currentThread() == QCoreApplication::instance()->thread();
    const char *function = onTestThread ? QTest::currentTestFunction() : nullptr;
    QMutexLocker lock(&_mutex);
    _caught.append(function ? QStringLiteral("%1: %2").arg(QString::fromUtf8(function), text) : text);
}

void QmlWarningGuard::report()
{
    QStringList caught;
    {
        QMutexLocker lock(&_mutex);
        caught.swap(_caught);
    }
    if (caught.isEmpty())
        return;
    ++_failedFiles;
    std::fprintf(stdout, "FAIL!  : a test file printed %d QML warning(s) or error(s):\n", int(caught.size()));
    for (const QString &line : std::as_const(caught))
        std::fprintf(stdout, "   %s\n", qPrintable(line));
    std::fflush(stdout);
}
