#include "services/sync/http_exchange.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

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

// The HTTP client writes a request's headers and its body in separate pieces and leaves Nagle's
// algorithm on, so the last piece of every larger upload waits for the server's delayed
// acknowledgement (40 ms on the loopback, a round trip elsewhere); over many files that is most of
// the time. The client offers no socket options, so its connections to the server's port are found
// among this process's descriptors and set to send at once. Only latency changes.
void sendWithoutDelay(int port)
{
    const QStringList descriptors =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : descriptors) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        int type = 0;
        socklen_t length = sizeof type;
        if (!ok || ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
            continue;
        sockaddr_storage peer{};
        length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
            continue;
        int peerPort = -1;
        if (peer.ss_family == AF_INET)
            peerPort = ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port);
        else if (peer.ss_family == AF_INET6)
            peerPort = ntohs(reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_port);
        if (peerPort != port)
            continue;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
}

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
                                       std::optional<QByteArray> body, HttpTimeouts timeouts, BodySink sink)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (body && !body->isEmpty()) {
        const QUrl url = request.url();
        sendWithoutDelay(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    }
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
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Whether anything arrived.
    auto take = [&] {
        const QByteArray bytes = reply->readAll();
        if (bytes.isEmpty())
            return false;
        if (sink)
            sink(status, bytes);
        else
            response.body += bytes;
        return true;
    };
    timer.start(timeouts.bodyStall);
    while (!reply->isFinished()) {
        if (take())
            timer.start(timeouts.bodyStall);
        co_await events.next();
        if (!timer.isActive() && !reply->isFinished() && reply->bytesAvailable() == 0)
            abandon(QStringLiteral("the response stalled for %1 s").arg(timeouts.bodyStall.count() / 1000.0));
    }
    take();

    const QNetworkReply::NetworkError error = reply->error();
    if (!hasHeaders(*reply) || brokeOff(error))
        throw HttpConnectionError(reply->errorString());
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    co_return response;
}

} // namespace quorvale
