/*
 * Passes web flows from C++ callers to the QML side through one shared object. Opening a flow
 * creates a session, announces it by signal and suspends the caller until the session ends.
 */
#include "app/webflow/web_view_flow.h"

#include "app/webflow/web_flow_session.h"

#include <QCoroSignal>
#include <QPointer>
#include <QQmlEngine>

namespace quorvale {

WebViewFlow::WebViewFlow(QObject *parent) : QObject(parent) {}

WebViewFlow *WebViewFlow::instance()
{
    static auto *flow = new WebViewFlow();
    return flow;
}

WebViewFlow *WebViewFlow::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership of the singleton and delete it, although
    // C++ callers still use it.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

QCoro::Task<std::optional<QUrl>> WebViewFlow::open(WebFlowRequest request) const
{
    QPointer<WebFlowSession> session = new WebFlowSession(std::move(request));
    // A parentless object that reaches QML could otherwise be garbage collected while the flow is
    // still waiting on it.
    QQmlEngine::setObjectOwnership(session, QQmlEngine::CppOwnership);
    emit opened(session);
    // A listener may end the session while the signal is being emitted; waiting after that would
    // miss the signal and never resume.
    if (!session->finished())
        co_await qCoro(session.data(), &WebFlowSession::ended);
    std::optional<QUrl> result = session->result();
    // Deleted later, since this may run from inside the session's own signal.
    session->deleteLater();
    co_return result;
}

const Provider<const WebFlow> webFlowProvider{
    QStringLiteral("webFlowProvider"), [](ProviderRef &) -> std::shared_ptr<const WebFlow> {
        // The one broker lives for the process; the provider only lends it.
        return std::shared_ptr<const WebFlow>(WebViewFlow::instance(), [](const WebFlow *) {});
    }};

} // namespace quorvale
