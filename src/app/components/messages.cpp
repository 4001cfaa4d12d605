/*
 * Passes messages and questions to a QML host item, one per window, by invoking its methods by
 * name. C++ callbacks stay here under a number; the host gets only that number and hands it back
 * through `runAction` or `answer`. Actions and questions draw their numbers from the same counter,
 * so if the first action is 1, a question asked next is 2.
 */
#include "app/components/messages.h"

#include <QCoroSignal>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace quorvale {
namespace {

const QUrl hostComponent(QStringLiteral("qrc:/Quorvale/app/components/MessageHost.qml"));

// Carries one answer out of a callback into a coroutine.
class PendingAnswer : public QObject {
    Q_OBJECT
signals:
    void answered(bool confirmed);
};

} // namespace

Messages::Messages(QObject *parent) : QObject(parent) {}

Messages *Messages::instance()
{
    // Parented to the application, so the first call must come after the application object
    // exists.
    static auto *messages = new Messages(qApp);
    return messages;
}

Messages *Messages::create(QQmlEngine *, QJSEngine *)
{
    Messages *messages = instance();
    // Without this the QML engine would own the singleton and delete it, while C++ callers still
    // use the static pointer.
    QJSEngine::setObjectOwnership(messages, QJSEngine::CppOwnership);
    return messages;
}

QQuickItem *Messages::hostFor(QQuickItem *context)
{
    QQuickWindow *window = context ? context->window() : nullptr;
    if (!window)
        return nullptr;
    // The stored `QPointer` turns null if the host was destroyed; a new host is then made.
    if (QQuickItem *host = m_hosts.value(window))
        return host;
    QQmlEngine *engine = qmlEngine(context);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, hostComponent);
    auto *host = qobject_cast<QQuickItem *>(component.createWithInitialProperties({}, engine->rootContext()));
    if (!host) {
        qWarning() << "message host:" << component.errorString();
        return nullptr;
    }
    QJSEngine::setObjectOwnership(host, QJSEngine::CppOwnership);
    // The object parent ties the host's lifetime to the window's content; the item parent on the
    // next line makes it visible there.
    host->setParent(window->contentItem());
    host->setParentItem(window->contentItem());
    m_hosts.insert(window, host);
    // The window serves only as a key here, as it is already being destroyed. Dropping the entry
    // keeps a later window at the same address from matching it.
    connect(window, &QObject::destroyed, this, [this, window] { m_hosts.remove(window); });
    return host;
}

void Messages::showMessage(QQuickItem *context, const QString &text, bool error)
{
    show(context, {{QStringLiteral("text"), text}, {QStringLiteral("error"), error}});
}

void Messages::show(QQuickItem *context, const QVariantMap &options, const QJSValue &action)
{
    QVariantMap shown = options;
    if (action.isCallable())
        shown.insert(QStringLiteral("action"), QVariant::fromValue(action));
    if (QQuickItem *host = hostFor(context))
        QMetaObject::invokeMethod(host, "show", Q_ARG(QVariant, shown));
}

void Messages::show(QQuickItem *context, const QVariantMap &options, std::function<void()> action)
{
    // A newer snack bar replaces the older one together with its action.
    m_actions.clear();
    QVariantMap shown = options;
    if (action) {
        const int id = m_nextRequest++;
        m_actions.insert(id, std::move(action));
        shown.insert(QStringLiteral("actionId"), id);
    }
    // The empty script value selects the other overload and adds no "action", so the host sees
    // just the number.
    show(context, shown, QJSValue());
}

void Messages::runAction(int id)
{
    // Taken out before it runs, so a second press finds nothing, and an action that shows another
    // message can clear `m_actions` without destroying the function being run.
    auto action = m_actions.take(id);
    if (action)
        action();
}

void Messages::hideMessage(QQuickItem *context)
{
    QQuickWindow *window = context ? context->window() : nullptr;
    // Looks the host up directly, since `hostFor` would create one merely to hide nothing.
    if (QQuickItem *host = window ? m_hosts.value(window) : nullptr)
        QMetaObject::invokeMethod(host, "hide");
}

void Messages::ask(QQuickItem *context, const QVariantMap &options, std::function<void(bool)> done)
{
    QQuickItem *host = hostFor(context);
    if (!host) {
        // With no host the question counts as declined, and the callback runs before `ask`
        // returns.
        done(false);
        return;
    }
    const int request = m_nextRequest++;
    // Stored before the host is invoked, so even an immediate answer finds its callback.
    m_pending.insert(request, std::move(done));
    QMetaObject::invokeMethod(host, "ask", Q_ARG(QVariant, request), Q_ARG(QVariant, options));
}

void Messages::confirm(QQuickItem *context, const QVariantMap &options, const QJSValue &answer)
{
    ask(context, options, [answer](bool confirmed) {
        if (answer.isCallable())
            QJSValue(answer).call({QJSValue(confirmed)});
    });
}

// Strings are taken by value, so the coroutine holds its own copies.
QCoro::Task<bool> Messages::confirm(QQuickItem *context, QString title, QString message, QString confirmLabel,
                                    bool destructive)
{
    PendingAnswer pending;
    bool result = false;
    bool done = false;
    ask(context,
        {{QStringLiteral("title"), title},
         {QStringLiteral("message"), message},
         {QStringLiteral("confirmLabel"), confirmLabel},
         {QStringLiteral("destructive"), destructive}},
        [&pending, &result, &done, alive = QPointer<PendingAnswer>(&pending)](bool confirmed) {
            // If the coroutine was destroyed while waiting, the captured references dangle; the
            // guard, held by value, tells so before they are touched.
            if (!alive)
                return;
            result = confirmed;
            done = true;
            emit pending.answered(confirmed);
        });
    // An answer given inside `ask` has already emitted the signal, and waiting for it now would
    // never end.
    if (!done)
        co_await qCoro(&pending, &PendingAnswer::answered);
    co_return result;
}

void Messages::answer(int request, bool confirmed)
{
    // Removing the entry first makes a repeated or unknown number do nothing.
    auto done = m_pending.take(request);
    if (done)
        done(confirmed);
}

} // namespace quorvale

#include "messages.moc"
