#pragma once

#include "services/metadata/http_exchange.h"
#include "services/sync/sync_transport.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace quorvale {

// A sync storage in a WebDAV collection, over the application's shared HTTP client. Requests go
// one at a time: every operation awaits its response, body included, before the next. Redirects
// are not followed, TLS certificates are verified, and a user name enables Basic authentication.
// A write puts the bytes under a temporary name and moves them onto the target, so readers never
// see a partial file. Paths with a "." or ".." piece are refused: they would reach above the base.
class WebDavTransport : public SyncTransport {
public:
    // url: the collection, taken as given (the caller trims it); "/" is appended when missing. An
    // empty user sends no authorization.
    WebDavTransport(const QString &url, std::shared_ptr<QNetworkAccessManager> client, QString password, QString user,
                    HttpTimeouts timeouts = {});

    const QUrl &base() const { return _base; }

    QCoro::Task<std::optional<QByteArray>> read(QString path) override;
    QCoro::Task<void> ensureDir(QString path) override;
    QCoro::Task<void> write(QString path, QByteArray bytes) override;
    QCoro::Task<QList<RemoteEntry>> list(QString path) override;
    QCoro::Task<void> test() override;

    // The items of a PROPFIND multistatus body, without the listed folder itself (requestPath, the
    // path of the request's URL) and names beginning with ".". Throws FormatException when the body
    // is not XML.
    static QList<RemoteEntry> parseMultiStatus(const QString &body, const QString &requestPath);

    // The body of a listing request.
    static const QByteArray propfindBody;

private:
    using Headers = HttpHeaders;

    QCoro::Task<HttpAnswer> send(QByteArray method, QUrl url, Headers headers, std::optional<QByteArray> body,
                                 BodySink sink = {});
    QCoro::Task<int> put(QUrl url, QByteArray bytes, bool typed);
    // The URL of a path below the base; a folder's ends in "/". Throws for a "." or ".." piece,
    // naming the action.
    QUrl uri(const QString &path, bool folder, const QString &action) const;
    [[noreturn]] void fail(const QString &action, int status) const;

    QUrl _base;
    std::shared_ptr<QNetworkAccessManager> _client;
    QByteArray _authorization; // empty: none
    HttpTimeouts _timeouts;
    QSet<QString> _created;    // folders created or confirmed during this transport's life
};

} // namespace quorvale
