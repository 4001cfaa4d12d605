/*
 * Carries out storage operations on relative paths as WebDAV requests. Operations on a path build
 * their URLs with uri, then go through send, which adds the authorization and turns network errors
 * into SyncTransportException. Each operation judges the HTTP status itself, since a code such as
 * 404 can be an ordinary answer, and hands unexpected ones to fail. The set _created outlives the
 * single call: ensureDir fills it to skip repeated MKCOL requests, and write drops entries from it
 * when a parent folder turns out to be missing.
 */
#include "services/sync/webdav_transport.h"

#include "l10n/l10n_lookup.h"
#include "core/rooted_folder.h"
#include "services/metadata/network_failure.h"
#include "services/sync/multi_status_reader.h"

#include <QNetworkAccessManager>

namespace quorvale {

namespace {

// Used for PUT answers: 201 for a new file, 200 or 204 for a replaced one. Other codes count as
// failure, even within 2xx.
bool isSuccess(int status)
{
    return status == 200 || status == 201 || status == 204;
}

} // namespace

const QByteArray WebDavTransport::propfindBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/>"
    "<d:getcontentlength/></d:prop></d:propfind>";

// The ending "/" matters to QUrl::resolved, which replaces whatever follows the last slash: with a
// base path of "/dav/sync", "format.json" would resolve to "/dav/format.json", outside the
// collection.
WebDavTransport::WebDavTransport(const QString &url, std::shared_ptr<QNetworkAccessManager> client, QString password,
                                 QString user, HttpTimeouts timeouts)
    : _base(url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/')), _client(std::move(client)),
      _timeouts(timeouts)
{
    // The header is prepared once and goes out with the first request already, without waiting for
    // a 401. With an empty user the password is ignored.
    if (!user.isEmpty())
        _authorization = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

QList<RemoteEntry> WebDavTransport::parseMultiStatus(const QString &body, const QString &requestPath)
{
    MultiStatusReader reader(requestPath);
    reader.add(body.toUtf8());
    return reader.finish();
}

QUrl WebDavTransport::uri(const QString &path, bool folder, const QString &action) const
{
    QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QByteArray relative;
    // Dots stay unescaped by the encoding and resolved would collapse them, so such pieces are
    // refused beforehand. A piece "%2e%2e" is harmless to the path, as its "%" becomes "%25", and
    // an escaped ":" cannot be taken for the end of a scheme.
    for (const QString &piece : std::as_const(pieces)) {
        if (piece == QLatin1String(".") || piece == QLatin1String(".."))
            throw SyncTransportException(currentL10n().webdavActionFailed(action));
        if (!relative.isEmpty())
            relative += '/';
        // A URI component: letters, digits and - _ . ! ~ * ' ( ) stay, everything else is escaped.
        relative += piece.toUtf8().toPercentEncoding("!~*'()");
    }
    if (relative.isEmpty())
        return _base;
    if (folder)
        relative += '/';
    return _base.resolved(QUrl::fromEncoded(relative, QUrl::StrictMode));
}

void WebDavTransport::fail(const QString &action, int status) const
{
    const AppLocalizations &l10n = currentL10n();
    if (status == 401 || status == 403)
        throw SyncTransportException(l10n.webdavAuthFailed(action), true, status);
    throw SyncTransportException(l10n.webdavActionFailed(action), false, status);
}

QCoro::Task<HttpAnswer> WebDavTransport::send(QByteArray method, QUrl url, Headers headers,
                                              std::optional<QByteArray> body, BodySink sink)
{
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    if (!_authorization.isEmpty())
        request.headers.append({"Authorization", _authorization});
    request.headers.append(headers);
    // No body and an empty body are told apart: GET and MKCOL pass none, while put passes its
    // bytes even when the file is empty.
    request.withoutBody = !body;
    request.body = body.value_or(QByteArray());
    request.silence = _timeouts;
    // Listings and files of any size: only the server's silence ends a transfer.
    request.maxBodyBytes = -1;
    // A 3xx status therefore reaches the callers as it is; ensureDir relies on this to see a 301.
    request.redirects = QNetworkRequest::ManualRedirectPolicy;
    request.sink = std::move(sink);
    try {
        // The await has to stand inside the try block: returning the task itself would let its
        // NetworkError escape this handler.
        co_return co_await exchange(_client, std::move(request));
    } catch (const NetworkError &error) {
        throw SyncTransportException(currentL10n().webdavConnectionFailed(error.text()));
    }
}

QCoro::Task<void> WebDavTransport::test()
{
    // Depth 0 asks about the collection alone, without listing its items.
    Headers headers{{"Depth", "0"}};
    const HttpAnswer response = co_await send("PROPFIND", _base, std::move(headers), std::nullopt);
    if (response.status == 207)
        co_return;
    if (response.status == 404)
        throw SyncTransportException(currentL10n().webdavFolderMissing(), false, 404);
    fail(currentL10n().webdavActionTest(), response.status);
}

QCoro::Task<QList<RemoteEntry>> WebDavTransport::list(QString path)
{
    const QString action = currentL10n().webdavActionList(path);
    const QUrl url = uri(path, true, action);
    Headers headers{{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}};
    // A long listing is read while it arrives rather than after.
    MultiStatusReader reader(url.path(QUrl::FullyEncoded));
    // The sink refers to reader in this coroutine's frame, so send must be awaited before the
    // frame ends. The status test keeps the body of an error answer away from the XML reader.
    BodySink sink = [&reader](int status, const QByteArray &bytes) {
        if (status == 207)
            reader.add(bytes);
    };
    const HttpAnswer response = co_await send("PROPFIND", url, std::move(headers), propfindBody, std::move(sink));
    if (response.status == 404)
        co_return QList<RemoteEntry>();
    if (response.status != 207)
        fail(action, response.status);
    co_return reader.finish();
}

QCoro::Task<std::optional<QByteArray>> WebDavTransport::read(QString path)
{
    const QString action = currentL10n().webdavActionDownload(path);
    const QUrl url = uri(path, false, action);
    HttpAnswer response = co_await send("GET", url, Headers(), std::nullopt);
    if (response.status == 404)
        co_return std::nullopt;
    // Only 200 stands for the complete file; a 206, for example, would bring just a part of it.
    if (response.status != 200)
        fail(action, response.status);
    co_return std::move(response.body);
}

QCoro::Task<void> WebDavTransport::ensureDir(QString path)
{
    uri(path, true, currentL10n().webdavActionCreateFolder(path)); // refuses a climbing path before any request
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // MKCOL does not create missing parents, so the path is walked from the top: "changes/ab" asks
    // for "changes" first and then for "changes/ab".
    for (qsizetype i = 1; i <= pieces.size(); ++i) {
        const QString prefix = pieces.first(i).join(QLatin1Char('/'));
        if (_created.contains(prefix))
            continue;
        const QString action = currentL10n().webdavActionCreateFolder(prefix);
        const QUrl url = uri(prefix, true, action);
        const HttpAnswer response = co_await send("MKCOL", url, Headers(), std::nullopt);
        // 405 is the answer for a folder that exists already.
        if (response.status != 201 && response.status != 301 && response.status != 405)
            fail(action, response.status);
        // Remembered only after an accepted answer, so a folder that failed is requested again
        // next time.
        _created.insert(prefix);
    }
}

QCoro::Task<int> WebDavTransport::put(QUrl url, QByteArray bytes, bool typed)
{
    Headers headers;
    if (typed)
        headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/octet-stream"));
    const HttpAnswer response = co_await send("PUT", std::move(url), std::move(headers), std::move(bytes));
    co_return response.status;
}

QCoro::Task<void> WebDavTransport::write(QString path, QByteArray bytes)
{
    const QString action = currentL10n().webdavActionUpload(path);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : path.left(slash);
    const QString name = path.mid(slash + 1);
    const QUrl target = uri(path, false, action);
    // The temporary file lies in the target's own folder: for "changes/ab/x.json.gz" the folder is
    // "changes/ab", and only the last piece is replaced.
    const QUrl temp = uri((folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + RootedFolder::temporaryName(name),
                          false, action);

    int status = co_await put(temp, bytes, true);
    // 409 is WebDAV's answer to a PUT whose parent is missing. A file directly in the root has no
    // folder to create, so there it counts as a plain failure.
    if (status == 409 && !folder.isEmpty()) {
        // A parent folder is gone (another device removed it): create the folders again, once.
        _created.removeIf([&folder](const QString &created) { return folder.startsWith(created); });
        // ensureDir skips what _created holds, so without the removal just before it would send no
        // request and the second PUT would fail as well.
        co_await ensureDir(folder);
        status = co_await put(temp, bytes, true);
    }
    if (!isSuccess(status))
        fail(action, status);

    // Overwrite "T" lets the move replace an existing target; the server answers 201 when the
    // target is new and 204 when it was replaced.
    Headers headers{{"Destination", target.toString(QUrl::FullyEncoded).toUtf8()}, {"Overwrite", "T"}};
    const HttpAnswer moved = co_await send("MOVE", temp, std::move(headers), std::nullopt);
    if (moved.status == 201 || moved.status == 204)
        co_return;
    // The server cannot move: write the target directly and drop the temporary file.
    const int direct = co_await put(target, std::move(bytes), false);
    // Sent before the direct upload is judged, so the temporary file is also removed when that
    // upload was refused. The status of the DELETE is not looked at.
    co_await send("DELETE", temp, Headers(), std::nullopt);
    if (!isSuccess(direct))
        fail(action, direct);
}

} // namespace quorvale
