#pragma once

#include "app/webflow/web_flow.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// The state of one open web flow page, which the page's web view reports its navigation to:
// it refuses the redirect address, ends the flow once, and says when and how to post the form.
class WebFlowSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A web flow session is opened by the web flow.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QUrl startUrl READ startUrl CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY ended)

public:
    explicit WebFlowSession(WebFlowRequest request, QObject *parent = nullptr);
    ~WebFlowSession() override;

    QString title() const { return _request.title; }
    QUrl startUrl() const { return _request.startUrl; }
    bool loading() const { return _loading; }
    bool finished() const { return _finished; }
    bool formPosted() const { return _formPosted; }
    // What the flow ended with; none while it runs or when it was closed.
    const std::optional<QUrl> &result() const { return _result; }

    // A navigation the view is about to make; false refuses it (the redirect address is never
    // loaded: reaching it ends the flow). Texts that are no address are let through.
    Q_INVOKABLE bool allowsNavigation(const QString &url);
    Q_INVOKABLE void pageStarted();
    // A page finished loading. When the form is due, answers the script that posts it (once per
    // flow), else an empty text.
    Q_INVOKABLE QString pageFinished(const QString &url);
    Q_INVOKABLE void urlChanged(const QString &url);
    Q_INVOKABLE void loadFailed(const QString &url);
    // The user closed the page.
    Q_INVOKABLE void close();

    // A script that posts the fields to the address as an urlencoded form.
    static QString formScript(const QUrl &postUrl, const WebFlowRequest::Fields &fields);

signals:
    void loadingChanged();
    // Exactly once: the flow is over.
    void ended();

private:
    bool passes(const QString &url) const;
    void finish(std::optional<QUrl> result);

    WebFlowRequest _request;
    bool _loading = true;
    bool _formPosted = false;
    bool _finished = false;
    std::optional<QUrl> _result;
};

} // namespace quorvale
