#include "services/metadata/http_exchange.h"

#include "services/metadata/network_failure.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <QCoroNetworkReply>

#include <exception>

#include <cstdlib>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace quorvale {
namespace {

// Failures of the connection itself (and of a proxy): the reply may carry a status already, but
// its body is cut short, so such a reply is never taken as an answer.
bool isTransportFailure(QNetworkReply::NetworkError code)
{
    return code != QNetworkReply::NoError && code < QNetworkReply::ContentAccessDenied;
}

const QString tooLargeText = QStringLiteral("The answer is larger than allowed");
const QString timeoutText = QStringLiteral("The request timed out");
const QString noStatusText = QStringLiteral("The answer carries no HTTP status");
const QString silentText = QStringLiteral("no response within %1 s");
const QString stalledText = QStringLiteral("the response stalled for %1 s");

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// The HTTP client writes a request's headers and its body in separate pieces and leaves Nagle's
// algorithm on, so the last piece of every larger upload waits for the server's delayed
// acknowledgement (40 ms on the loopback, a round trip elsewhere); over many files that is most of
// the time. The client offers no socket options, so its connections to the server's port are found
// among this process's descriptors and set to send at once. Only latency changes.
void sendWithoutDelay(const QUrl &url)
{
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    // Read with the plain directory calls: this runs before every upload, and a listing that
    // looks at each descriptor's link costs more than the request it speeds up.
    DIR *descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return;
    const int own = ::dirfd(descriptors);
    while (const dirent *entry = ::readdir(descriptors)) {
        char *end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || number == own)
            continue;
        const auto fd = int(number);
        int type = 0;
        socklen_t length = sizeof type;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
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
    ::closedir(descriptors);
}

QNetworkReply *start(QNetworkAccessManager &http, const HttpRequest &request)
{
    QNetworkRequest wire(request.url);
    for (const auto &[name, value] : request.headers)
        wire.setRawHeader(name, value);
    wire.setAttribute(QNetworkRequest::RedirectPolicyAttribute, request.redirects);
    if (request.method == "GET" && request.body.isEmpty())
        return http.get(wire);
    if (request.withoutBody)
        return http.sendCustomRequest(wire, request.method);
    if (!request.body.isEmpty())
        sendWithoutDelay(request.url);
    return http.sendCustomRequest(wire, request.method, request.body);
}

bool hasStatus(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

} // namespace

QByteArray HttpAnswer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QByteArray headerValue(const QString &text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator)
            cleaned += c;
    return cleaned.toUtf8();
}

QCoro::Task<HttpAnswer> exchange(std::shared_ptr<QNetworkAccessManager> http, HttpRequest request)
{
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(start(*http, request));
    // Holds every connection below, so that none outlives this exchange.
    QObject watcher;
    NetworkError::Cause abortCause = NetworkError::Cause::transport;
    QString abortText;
    bool aborted = false;
    QByteArray body;
    qint64 received = 0;

    // Aborting finishes the reply at once, which may end this exchange inside the call: its callers
    // touch nothing after it.
    const auto abortFor = [&](NetworkError::Cause cause, const QString &text) {
        if (aborted)
            return;
        aborted = true;
        abortCause = cause;
        abortText = text;
        reply->abort();
    };
    // A sink that throws ends the exchange with its exception; it runs inside the reply's signals,
    // which must not unwind, so the exception waits until the exchange resumes.
    std::exception_ptr sinkFailure;
    const auto take = [&](const QByteArray &bytes) {
        if (bytes.isEmpty())
            return true;
        received += bytes.size();
        if (!request.sink) {
            body += bytes;
            return true;
        }
        try {
            request.sink(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), bytes);
        } catch (...) {
            sinkFailure = std::current_exception();
            abortFor(NetworkError::Cause::transport, {});
            return false;
        }
        return true;
    };

    // Either one deadline for the whole exchange, or a watch on the server's silence that starts
    // again with the headers and with every piece of the body.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &watcher, [&] {
        if (!request.silence)
            abortFor(NetworkError::Cause::timeout, timeoutText);
        else if (!hasStatus(*reply))
            abortFor(NetworkError::Cause::timeout, silentText.arg(request.silence->headers.count() / 1000.0));
        else
            abortFor(NetworkError::Cause::timeout, stalledText.arg(request.silence->bodyStall.count() / 1000.0));
    });
    const auto heard = [&] {
        if (request.silence && hasStatus(*reply))
            deadline.start(request.silence->bodyStall);
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &watcher, [&] {
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (request.maxBodyBytes >= 0 && known && announced > request.maxBodyBytes)
            return abortFor(NetworkError::Cause::tooLarge, tooLargeText);
        heard();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &watcher, [&] {
        if (!take(reply->readAll()))
            return;
        if (request.maxBodyBytes >= 0 && received > request.maxBodyBytes)
            return abortFor(NetworkError::Cause::tooLarge, tooLargeText);
        heard();
    });
    deadline.start(request.silence ? request.silence->headers : request.timeout);
    co_await reply.get();
    deadline.stop();

    if (sinkFailure)
        std::rethrow_exception(sinkFailure);
    if (aborted && abortCause == NetworkError::Cause::timeout)
        throw NetworkError(QNetworkReply::TimeoutError, abortText, abortCause);
    if (aborted)
        throw NetworkError(QNetworkReply::UnknownContentError, abortText, abortCause);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(reply->error()) || (reply->error() != QNetworkReply::NoError && !status.isValid()))
        throw NetworkError(reply->error(), reply->errorString());
    if (!status.isValid())
        throw NetworkError(QNetworkReply::ProtocolFailure, noStatusText);

    if (!take(reply->readAll()))
        std::rethrow_exception(sinkFailure);
    HttpAnswer answer{status.toInt(), {}, std::move(body)};
    for (const auto &[name, value] : reply->rawHeaderPairs())
        answer.headers.append({name, value});
    co_return answer;
}

} // namespace quorvale
