#pragma once

#include "services/metadata/rate_limiter.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>
#include <utility>

class QNetworkAccessManager;

namespace quorvale {

// Request or response headers in the order they are sent or were received.
using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// What a server's answer may take unless the request says otherwise: far beyond any catalogue,
// account or preview answer, and small enough that a broken or hostile server cannot fill memory.
constexpr qint64 maxAnswerBytes = 16 * 1024 * 1024;

// One HTTP exchange to make.
struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body; // sent when not empty
    // For the whole exchange, connection to last byte: a slow trickle does not keep it alive.
    Milliseconds timeout{20000};
    // The body is abandoned once it grows beyond this many bytes; negative: no cap.
    qint64 maxBodyBytes = maxAnswerBytes;
    QNetworkRequest::RedirectPolicy redirects = QNetworkRequest::NoLessSafeRedirectPolicy;
};

// An answer with its status, whatever the status was.
struct HttpAnswer {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // The first header of that name, compared without regard to case; empty when absent.
    QByteArray header(const QByteArray &name) const;
};

// Sends the request and reads the whole answer. Throws NetworkError when no complete answer
// arrived: the connection failed or broke off, the time-out passed or the body outgrew its cap.
QCoro::Task<HttpAnswer> exchange(std::shared_ptr<QNetworkAccessManager> http, HttpRequest request);

// Header values from settings and answers without control characters, so that no text can end a
// header line and add its own.
QByteArray headerValue(const QString &text);

} // namespace quorvale
