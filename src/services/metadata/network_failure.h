#pragma once

#include "core/failure.h"

#include "services/metadata/metadata_exception.h"

#include <QNetworkReply>
#include <QString>

#include <stdexcept>

namespace quorvale {

// A request that got no usable HTTP answer: the connection failed, broke off or took too long.
// An answer with a status, whatever the status, is not one of these.
class NetworkError : public std::runtime_error, public Failure {
public:
    enum class Cause { transport, timeout, tooLarge };

    NetworkError(QNetworkReply::NetworkError code, const QString &text, Cause cause = Cause::transport)
        : std::runtime_error(text.toStdString()), Failure(FailureKind::catalogue), _code(code), _text(text), _cause(cause)
    {
    }

    QNetworkReply::NetworkError code() const { return _code; }
    const QString &text() const { return _text; }
    Cause cause() const { return _cause; }
    // The kind of failure in the user's words; the platform's own text stays the detail.
    QString userText() const override;

private:
    QNetworkReply::NetworkError _code;
    QString _text;
    Cause _cause;
};

// The kinds of network failure the user is told about.
enum class NetworkFailure { timeout, insecure, offline, aborted, refused, tooLarge, other };

// The kind of a failure: an own time-out first, then the reply's error code, then the words of
// the exception's text (for failures that carry no code).
NetworkFailure networkFailure(const std::exception &error);

// The user text naming the kind of failure ("timed out", "no internet connection", ...).
QString describeNetworkError(const std::exception &error);

// Whether a failed first attempt is tried once more: the connection broke off, timed out or
// failed for no known reason. Refusals, missing connectivity, insecure connections and answers
// beyond their cap are final.
bool retriesAfter(NetworkFailure failure);

// The error a catalogue client reports when a request failed on the network: "{service}
// unreachable ({kind})", flagged offline; an answer cut off at its cap says so instead, since the
// service was reached and asking again would bring the same answer.
MetadataException serviceUnreachable(const QString &service, const std::exception &error);

} // namespace quorvale
