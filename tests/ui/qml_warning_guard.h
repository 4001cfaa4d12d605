#pragma once

#include <QMutex>
#include <QObject>
#include <QStringList>

class QQmlEngine;

// Makes the Qt Quick tests fail a test file that prints a QML warning or error: a binding loop, a
// TypeError or an unknown property is a fault even when every comparison passes. The engine's own
// warnings come through its signal; what scripts print with console.warn or console.error comes
// through the message handler. The messages go on to the test log as before; the guard only takes
// note of them and reports them as a failure when the file's engine goes away (or at the end of
// the program, for anything printed later).
class QmlWarningGuard : public QObject {
    Q_OBJECT
public:
    static QmlWarningGuard &instance();

    // Called for each test file's engine: takes over the message handler from the test log,
    // which installs its own once the run has begun.
    void watch(QQmlEngine *engine);
    // Reports what is left and gives the number of files that failed.
    int finish();

    // Whether a message is one the guard counts; exposed for its own tests of the allow-list.
    static bool counts(QtMsgType type, const char *category, const char *file, const QString &text);

private:
    QmlWarningGuard() = default;
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);
    void note(QtMsgType type, const char *category, const char *file, const QString &text);
    void report();

    QtMessageHandler _previous = nullptr;
    QMutex _mutex;
    QStringList _caught;
    int _failedFiles = 0;
};
