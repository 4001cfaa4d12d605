#pragma once

#include <QCoroTask>
#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;
class QQuickWindow;

namespace quorvale {

// The one way screens report a result or an error (a snack bar) and ask before destructive
// actions (a confirmation dialog). Both appear in the window of the item given as context; the
// window's message host is created on first use, so a screen needs nothing placed in advance.
//
// QML:  Messages.showMessage(this, L10n.tipThanks)
//       Messages.showMessage(this, text, true)                       // on the error colour
//       Messages.show(this, {text, key, durationMs, actionLabel}, () => undo())   // with an action
//       Messages.confirm(this, {title, message, confirmLabel, destructive}, ok => { ... })
// C++:  Messages::instance()->showMessage(item, text, true);
//       const bool ok = co_await Messages::instance()->confirm(item, title, message);
class Messages : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Messages)
    QML_SINGLETON

public:
    static Messages *instance();
    static Messages *create(QQmlEngine *, QJSEngine *);

    // Replaces the snack bar shown in the context's window by one with the text.
    Q_INVOKABLE void showMessage(QQuickItem *context, const QString &text, bool error = false);
    // The same with options: "text", "error", "key" (the snack bar's element key), "durationMs"
    // (default 4 s) and "actionLabel"; `action` runs when that action is pressed, at most once.
    Q_INVOKABLE void show(QQuickItem *context, const QVariantMap &options, const QJSValue &action = {});
    // The same with an action of C++ code; it is kept only while its snack bar is the latest one.
    void show(QQuickItem *context, const QVariantMap &options, std::function<void()> action);
    // The host runs the C++ action of its snack bar.
    Q_INVOKABLE void runAction(int id);
    // Removes the snack bar shown in the context's window, if any.
    Q_INVOKABLE void hideMessage(QQuickItem *context);

    // Options: "title", "message", "confirmLabel" (default: Delete), "destructive" (default true).
    // `answer` is called once with true (confirmed) or false (cancelled or dismissed).
    Q_INVOKABLE void confirm(QQuickItem *context, const QVariantMap &options, const QJSValue &answer);
    QCoro::Task<bool> confirm(QQuickItem *context, QString title, QString message, QString confirmLabel = {},
                              bool destructive = true);

    // The host reports the user's answer to a confirmation.
    Q_INVOKABLE void answer(int request, bool confirmed);

private:
    explicit Messages(QObject *parent = nullptr);

    void ask(QQuickItem *context, const QVariantMap &options, std::function<void(bool)> done);
    QQuickItem *hostFor(QQuickItem *context);

    QHash<QQuickWindow *, QPointer<QQuickItem>> m_hosts;
    QHash<int, std::function<void(bool)>> m_pending;
    QHash<int, std::function<void()>> m_actions;
    int m_nextRequest = 1;
};

} // namespace quorvale
