/*
 * Follows one web flow page through the events its web view reports and decides when the flow is
 * over. Navigations, address changes and failed loads are all tested against the request's
 * redirect test, and the first match ends the flow with that address; closing the page ends it
 * with none. If the request carries a form, the finished load of the right page is answered with a
 * script that posts it.
 */
#include "app/webflow/web_flow_session.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quorvale {
namespace {

std::optional<QUrl> addressOf(const QString &text)
{
    const QUrl url(text, QUrl::TolerantMode);
    // A relative text such as "/login" parses as a valid QUrl but has no scheme, so it counts as
    // no address.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

WebFlowSession::WebFlowSession(WebFlowRequest request, QObject *parent) : QObject(parent), _request(std::move(request))
{
}

WebFlowSession::~WebFlowSession() = default;

bool WebFlowSession::passes(const QString &url) const
{
    const auto address = addressOf(url);
    // An empty std::function would throw when called, so a request without a test simply never
    // matches.
    return address && _request.isRedirect && _request.isRedirect(*address);
}

bool WebFlowSession::allowsNavigation(const QString &url)
{
    if (!passes(url))
        return true;
    finish(addressOf(url));
    return false;
}

void WebFlowSession::pageStarted()
{
    // Loading is already true at construction, so the first start emits nothing.
    if (_loading || _finished)
        return;
    _loading = true;
    emit loadingChanged();
}

QString WebFlowSession::pageFinished(const QString &url)
{
    if (_finished)
        return {};
    if (_loading) {
        _loading = false;
        emit loadingChanged();
    }
    if (_formPosted || !_request.formFields || !_request.postUrl)
        return {};
    const auto page = addressOf(url);
    // Only the page itself counts: scheme, port and query may differ on the way there.
    if (!page || page->host() != _request.postUrl->host() || page->path() != _request.postUrl->path())
        return {};
    // Set before the script is handed out: the reply to the post may load at the same address and
    // must not post again.
    _formPosted = true;
    return formScript(*_request.postUrl, *_request.formFields);
}

void WebFlowSession::urlChanged(const QString &url)
{
    if (passes(url))
        finish(addressOf(url));
}

void WebFlowSession::loadFailed(const QString &url)
{
    // The redirect address often has no server behind it: its failed load still ends the flow.
    if (passes(url))
        finish(addressOf(url));
}

void WebFlowSession::close()
{
    finish(std::nullopt);
}

// One redirect can be reported several ways, such as a refused navigation and then a failed load;
// the first report wins. The result is stored before the signal, so listeners can read it at once.
void WebFlowSession::finish(std::optional<QUrl> result)
{
    if (_finished)
        return;
    _finished = true;
    _result = std::move(result);
    emit ended();
}

QString WebFlowSession::formScript(const QUrl &postUrl, const WebFlowRequest::Fields &fields)
{
    // Names and values travel as JSON data, never as script text.
    QJsonArray pairs;
    for (const auto &[name, value] : fields)
        pairs.append(QJsonArray{name, value});
    const QString data = QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(postUrl.toEncoded()), pairs})
                                               .toJson(QJsonDocument::Compact));
    // Submitting through the prototype still works when a field is itself named "submit" and hides
    // the form's own method.
    return QStringLiteral("(function (d) {"
                          " var f = document.createElement('form');"
                          " f.method = 'post'; f.enctype = 'application/x-www-form-urlencoded'; f.action = d[0];"
                          " d[1].forEach(function (p) {"
                          "  var i = document.createElement('input'); i.type = 'hidden'; i.name = p[0]; i.value = p[1];"
                          "  f.appendChild(i); });"
                          " document.documentElement.appendChild(f);"
                          " HTMLFormElement.prototype.submit.call(f);"
                          "})(%1);")
        .arg(data);
}

} // namespace quorvale
