#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace quorvale {

// One step on a catalogue's own web pages: the page opens at `startUrl` and ends at the first
// address `isRedirect` accepts. With form fields, the form is posted once to `postUrl` after the
// page at that address (host and path) has loaded.
struct WebFlowRequest {
    using Fields = QList<std::pair<QString, QString>>;

    QString title;
    QUrl startUrl;
    std::function<bool(const QUrl &)> isRedirect;
    std::optional<Fields> formFields{};
    std::optional<QUrl> postUrl{};
};

// Runs web flows for their callers, who only see the address the flow ended at.
class WebFlow {
public:
    virtual ~WebFlow() = default;
    // The address that passed the redirect test, or none when the user closed the page.
    virtual QCoro::Task<std::optional<QUrl>> open(WebFlowRequest request) const = 0;
};

} // namespace quorvale
