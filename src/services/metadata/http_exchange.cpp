#include "services/metadata/http_exchange.h"

#include "services/metadata/network_failure.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <QCoroNetworkReply>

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

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

QNetworkReply *start(QNetworkAccessManager &http, const HttpRequest &request)
{
    QNetworkRequest wire(request.url);
    for (const auto &[name, value] : request.headers)
        wire.setRawHeader(name, value);
    wire.setAttribute(QNetworkRequest::RedirectPolicyAttribute, request.redirects);
    if (request.method == "GET" && request.body.isEmpty())
        return http.get(wire);
    return http.sendCustomRequest(wire, request.method, request.body);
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
    NetworkError::Cause abortCause = NetworkError::Cause::transport;
    bool aborted = false;
    QByteArray body;

    const auto abortFor = [&](NetworkError::Cause cause) {
        if (aborted)
            return;
        aborted = true;
        abortCause = cause;
        reply->abort();
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] { abortFor(NetworkError::Cause::timeout); });
    if (request.maxBodyBytes >= 0) {
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
            bool known = false;
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && announced > request.maxBodyBytes)
                abortFor(NetworkError::Cause::tooLarge);
        });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
            body += reply->readAll();
            if (body.size() > request.maxBodyBytes)
                abortFor(NetworkError::Cause::tooLarge);
        });
    }
    deadline.start(request.timeout);
    co_await reply.get();
    deadline.stop();

    if (aborted && abortCause == NetworkError::Cause::timeout)
        throw NetworkError(QNetworkReply::TimeoutError, timeoutText, abortCause);
    if (aborted)
        throw NetworkError(QNetworkReply::UnknownContentError, tooLargeText, abortCause);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(reply->error()) || (reply->error() != QNetworkReply::NoError && !status.isValid()))
        throw NetworkError(reply->error(), reply->errorString());
    if (!status.isValid())
        throw NetworkError(QNetworkReply::ProtocolFailure, noStatusText);

    body += reply->readAll();
    HttpAnswer answer{status.toInt(), {}, std::move(body)};
    for (const auto &[name, value] : reply->rawHeaderPairs())
        answer.headers.append({name, value});
    co_return answer;
}

} // namespace quorvale
