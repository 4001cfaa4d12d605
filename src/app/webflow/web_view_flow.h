#pragma once

#include "app/providers/providers.h"
#include "app/webflow/web_flow.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvale {

class WebFlowSession;

// Web flows in the window's web view: each `open` hands a new session to the window's one
// "WebFlowHost", which shows the page above all navigation until the session ends. Without a host
// a flow waits until it is closed.
class WebViewFlow : public QObject, public WebFlow {
    Q_OBJECT
    QML_NAMED_ELEMENT(WebFlowRequests)
    QML_SINGLETON

public:
    static WebViewFlow *instance();
    static WebViewFlow *create(QQmlEngine *, QJSEngine *);

    QCoro::Task<std::optional<QUrl>> open(WebFlowRequest request) const override;

signals:
    // The host shows the session's page; the session is deleted after it ends.
    void opened(quorvale::WebFlowSession *session) const;

private:
    // Only through instance(), so that the host and the callers share one object.
    explicit WebViewFlow(QObject *parent = nullptr);
};

// The web flow of the application; tests put scripted ones in its place.
extern const Provider<const WebFlow> webFlowProvider;

} // namespace quorvale
