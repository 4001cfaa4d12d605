#include "services/sync/http_exchange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <utility>

namespace quorvale {

namespace {

// Wakes the exchange on everything that can move it on: headers, data, the end, a timer. Resumes
// through the event loop, once however many signals came, and never after the exchange is gone.
class ReplyEvents : public QObject {
public:
    ReplyEvents(QNetworkReply *reply, QTimer *timer)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyEvents::happened);
        connect(reply, &QNetworkReply::readyRead, this, &ReplyEvents::happened);
        connect(reply, &QNetworkReply::finished, this, &ReplyEvents::happened);
        connect(timer, &QTimer::timeout, this, &ReplyEvents::happened);
    }

    // Awaits the next event; at once when one came since the last wait.
    auto next()
    {
        struct Awaiter {
            ReplyEvents &events;
            bool await_ready() const { return std::exchange(events._happened, false); }
            void await_suspend(std::coroutine_handle<> waiting) { events._waiting = waiting; }
            void await_resume() const {}
        };
        return Awaiter{*this};
    }

private:
    void happened()
    {
        _happened = true;
        if (_waiting)
            QMetaObject::invokeMethod(this, [this] { wake(); }, Qt::QueuedConnection);
    }
    void wake()
    {
        if (std::coroutine_handle<> waiting = std::exchange(_waiting, nullptr)) {
            _happened = false;
            waiting.resume();
        }
    }

    std::coroutine_handle<> _waiting;
    bool _happened = false;
};

struct LaterDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

bool hasHeaders(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// A transfer that broke off (the network-layer errors), as opposed to an error that a received
// status stands for.
bool brokeOff(QNetworkReply::NetworkError error)
{
    return error > QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError;
}

} // namespace

QCoro::Task<HttpResponse> exchangeHttp(QNetworkAccessManager &client, QNetworkRequest request, QByteArray method,
                                       std::optional<QByteArray> body, HttpTimeouts timeouts)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        body ? client.sendCustomRequest(request, method, *body) : client.sendCustomRequest(request, method));
    QTimer timer;
    timer.setSingleShot(true);
    ReplyEvents events(reply.get(), &timer);
    auto abandon = [&](const QString &why) {
        reply->abort();
        throw HttpConnectionError(why);
    };

    timer.start(timeouts.headers);
    while (!hasHeaders(*reply) && !reply->isFinished()) {
        co_await events.next();
        if (!timer.isActive() && !hasHeaders(*reply) && !reply->isFinished())
            abandon(QStringLiteral("no response within %1 s").arg(timeouts.headers.count() / 1000.0));
    }

    HttpResponse response;
    timer.start(timeouts.bodyStall);
    while (!reply->isFinished()) {
        const qsizetype before = response.body.size();
        response.body += reply->readAll();
        if (response.body.size() > before)
            timer.start(timeouts.bodyStall);
        co_await events.next();
        if (!timer.isActive() && !reply->isFinished() && reply->bytesAvailable() == 0)
            abandon(QStringLiteral("the response stalled for %1 s").arg(timeouts.bodyStall.count() / 1000.0));
    }
    response.body += reply->readAll();

    const QNetworkReply::NetworkError error = reply->error();
    if (!hasHeaders(*reply) || brokeOff(error))
        throw HttpConnectionError(reply->errorString());
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    co_return response;
}

} // namespace quorvale
