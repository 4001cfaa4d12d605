#include "support/http/catalog_stub.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

namespace quorvale::test {
namespace {

const QByteArray headerEnd = QByteArrayLiteral("\r\n\r\n");
// Both the size of one filler write and the mark below which feedEndlessly() tops up the socket.
constexpr qsizetype fillerChunk = 64 * 1024;
// An endless answer stops here in any case, so a client that never gives up cannot fill the test
// machine's memory.
constexpr qint64 endlessLimit = qint64(1) << 30;

// Scripts and requests meet on this exact, case-sensitive text, such as "GET /release/1". The
// query is not part of it, so a script answers its path whatever the query says.
QByteArray scriptKey(const QByteArray &method, const QByteArray &path)
{
    return method + ' ' + path;
}

QString decodeFormPart(QByteArray part)
{
    // Blanks must be restored before percent-decoding: "a+b%2Bc" becomes "a b+c", while the other
    // order would turn the encoded plus into a blank as well.
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 503:
        return "Service Unavailable";
    default:
        // Other codes still form a valid status line, for example "HTTP/1.1 500 Status".
        return "Status";
    }
}

} // namespace

QString fixturePath(const QString &relative)
{
    return QStringLiteral(QUORVALE_FIXTURES_DIR "/") + relative;
}

QByteArray fixture(const QString &relative)
{
    QFile file(fixturePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + relative.toStdString());
    return file.readAll();
}

QByteArray StubRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool StubRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<QByteArray> StubRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &[key, value] : headers)
        names.append(key.toLower());
    return names;
}

QString StubRequest::queryValue(const QString &key) const
{
    for (const auto &[name, value] : query)
        if (name == key)
            return value;
    return {};
}

StubResponse StubResponse::json(QByteArray body, int status)
{
    StubResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    return response;
}

StubResponse StubResponse::file(const QString &relative, int status)
{
    // The answer is labelled application/json whatever the file's extension; a missing file throws
    // here, while the test is setting up its script.
    return json(fixture(QStringLiteral("http/") + relative), status);
}

StubResponse StubResponse::empty(int status)
{
    StubResponse response;
    response.status = status;
    return response;
}

StubResponse StubResponse::dropped()
{
    StubResponse response;
    response.dropConnection = true;
    return response;
}

StubResponse StubResponse::endless()
{
    StubResponse response;
    response.endlessBody = true;
    return response;
}

StubResponse &StubResponse::header(QByteArray name, QByteArray value)
{
    // Appends without replacing, so one name can be sent several times.
    headers.append({std::move(name), std::move(value)});
    return *this;
}

StubResponse &StubResponse::after(Milliseconds pause)
{
    delay = pause;
    return *this;
}

// Held by shared pointer in the readyRead callback and in a delayed answer, so it outlives the
// socket if need be; the QPointer then reads as null.
struct CatalogStub::Connection {
    QPointer<QTcpSocket> socket;
    // Received bytes not yet consumed: part of a request, or several requests in a row.
    QByteArray buffer;
    bool busy = false; // an answer is pending; the next request waits for it
};

CatalogStub::CatalogStub(Transport transport) : _transport(transport)
{
    if (transport == Transport::tls) {
        auto *server = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(fixture(QStringLiteral("tls/stub-cert.pem"))));
        configuration.setPrivateKey(QSslKey(fixture(QStringLiteral("tls/stub-key.pem")), QSsl::Rsa));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        _server = server;
    } else {
        _server = new QTcpServer(this);
    }
    // Port 0 lets the system pick a free one, so test programs can run side by side; port() and
    // origin() report the choice.
    if (!_server->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the catalogue stub cannot listen");
    // With TLS a socket joins the pending queue only once its handshake is done, so this signal,
    // unlike one for the bare TCP connection, finds a socket ready to read.
    connect(_server, &QTcpServer::pendingConnectionAvailable, this, &CatalogStub::accept);
}

CatalogStub::~CatalogStub() = default;

QUrl CatalogStub::origin() const
{
    QUrl url;
    url.setScheme(_transport == Transport::tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

quint16 CatalogStub::port() const
{
    return _server->serverPort();
}

void CatalogStub::enqueue(const QByteArray &method, const QByteArray &path, StubResponse response)
{
    _queued[scriptKey(method, path)].push_back(std::move(response));
}

void CatalogStub::setDefault(const QByteArray &method, const QByteArray &path, StubResponse response)
{
    _defaults.insert(scriptKey(method, path), std::move(response));
}

void CatalogStub::setHandler(Handler handler)
{
    _handler = std::move(handler);
}

void CatalogStub::enforceSpacing(Milliseconds minimum, int refusalStatus)
{
    _minimumSpacing = minimum;
    _refusalStatus = refusalStatus;
}

QList<StubRequest> CatalogStub::requestsTo(const QByteArray &path) const
{
    QList<StubRequest> matching;
    for (const StubRequest &request : _requests)
        if (request.path == path)
            matching.append(request);
    return matching;
}

bool CatalogStub::waitForRequests(qsizetype count, Milliseconds timeout)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeout);
    // Counts what is recorded since the last clearRequests(), so requests that arrived before the
    // call count too. The deadline timer is served by this same loop and turns inactive when it
    // fires.
    while (_requests.size() < count && deadline.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
    return _requests.size() >= count;
}

void CatalogStub::trustTlsCertificate()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(QSslCertificate(fixture(QStringLiteral("tls/stub-cert.pem"))));
    // Replaces the process-wide default, which reaches only connections configured from it
    // afterwards; call this before the client under test sets up its TLS.
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void CatalogStub::accept()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { readFrom(connection); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that came in before readyRead was connected may not be announced again, so they
        // are fetched here.
        if (socket->bytesAvailable() > 0)
            readFrom(connection);
    }
}

// Called for new bytes and again by answer() once an answer is out. Bytes are stored even while an
// answer is pending, but parsing waits until busy is cleared.
void CatalogStub::readFrom(const std::shared_ptr<Connection> &connection)
{
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    connection->buffer += socket->readAll();
    while (!connection->busy) {
        const qsizetype end = connection->buffer.indexOf(headerEnd);
        if (end < 0)
            return;
        // Lines are split at the line feed alone; trimming each one removes the carriage return
        // left behind.
        const QList<QByteArray> lines = connection->buffer.left(end).split('\n');
        StubRequest request;
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        const QByteArray target = start.value(1);
        const qsizetype question = target.indexOf('?');
        // For "GET /find?q=a%20b HTTP/1.1" the path is "/find" and the raw query "q=a%20b", both
        // still encoded.
        request.path = question < 0 ? target : target.left(question);
        request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // Nothing is consumed until the body is complete: a 100-byte head with Content-Length 20
        // needs 100 + 4 + 20 = 124 bytes. Until then the head is parsed afresh on each call.
        if (connection->buffer.size() < end + headerEnd.size() + length)
            return;
        request.body = connection->buffer.mid(end + headerEnd.size(), length);
        // Takes away just this request; bytes of a following one stay for the next round.
        connection->buffer.remove(0, end + headerEnd.size() + length);
        if (!request.rawQuery.isEmpty())
            for (const QByteArray &pair : request.rawQuery.split('&')) {
                // Only the first "=" separates: "a=1=2&b" gives a with "1=2" and b with an empty
                // value.
                const qsizetype equals = pair.indexOf('=');
                request.query.append({decodeFormPart(equals < 0 ? pair : pair.left(equals)),
                                      decodeFormPart(equals < 0 ? QByteArray() : pair.mid(equals + 1))});
            }
        request.arrived = std::chrono::steady_clock::now();
        // Recorded before the answer is chosen, so refused and dropped requests are listed too,
        // and a handler already sees the current one in requests().
        _requests.append(request);
        answer(connection, request);
    }
}

StubResponse CatalogStub::responseFor(const StubRequest &request)
{
    if (_minimumSpacing) {
        // Only accepted requests move the reference time. With a minimum of 1000 ms and one
        // accepted at 0, arrivals at 400 and 900 are refused and one at 1000 is accepted. A
        // refusal returns before the handler and the queue, so it uses up no scripted answer.
        if (_lastAccepted && request.arrived - *_lastAccepted < *_minimumSpacing) {
            ++_refusals;
            return StubResponse::empty(_refusalStatus);
        }
        _lastAccepted = request.arrived;
    }
    if (_handler)
        if (auto response = _handler(request))
            return *response;
    const QByteArray key = scriptKey(request.method, request.path);
    auto queued = _queued.find(key);
    // A queue that has been used up stays in the hash as an empty deque, hence the second check
    // before front().
    if (queued != _queued.end() && !queued->empty()) {
        StubResponse response = std::move(queued->front());
        queued->pop_front();
        return response;
    }
    const auto fallback = _defaults.constFind(key);
    if (fallback != _defaults.constEnd())
        return *fallback;
    return StubResponse::json(QByteArrayLiteral("{\"message\": \"The requested resource was not found.\"}"), 404);
}

void CatalogStub::answer(const std::shared_ptr<Connection> &connection, const StubRequest &request)
{
    // Chosen when the request arrives, not when the delay ends, so scripts changed in between
    // affect later requests only.
    const StubResponse response = responseFor(request);
    connection->busy = true;
    const auto send = [this, connection, response] {
        QTcpSocket *socket = connection->socket;
        // Must be cleared before readFrom() below, whose loop would otherwise stop at once and
        // leave waiting requests unanswered.
        connection->busy = false;
        // The client may have gone during the delay; the answer is then discarded.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (response.dropConnection) {
            socket->disconnectFromHost();
            return;
        }
        write(socket, response);
        if (response.endlessBody)
            return;
        // Takes up requests that were buffered while this answer was pending; no further readyRead
        // may come for them.
        readFrom(connection);
    };
    // Having the stub as context cancels a pending answer when the stub is destroyed.
    if (response.delay > Milliseconds::zero())
        QTimer::singleShot(response.delay, this, send);
    else
        send();
}

void CatalogStub::write(QTcpSocket *socket, const StubResponse &response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (response.endlessBody) {
        // No length is announced, so the client cannot tell where the body ends while the
        // connection is open.
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        socket->write(head);
        feedEndlessly(socket);
        return;
    }
    // The exact length marks the end of the body, which lets the connection stay open for another
    // request.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    socket->write(head + response.body);
}

void CatalogStub::feedEndlessly(QTcpSocket *socket)
{
    // Shared because connect() stores its own copy of the lambda; both copies must add to one
    // total.
    auto sent = std::make_shared<qint64>(0);
    const QByteArray filler(fillerChunk, 'x');
    const auto more = [socket, sent, filler] {
        if (socket->state() != QAbstractSocket::ConnectedState || *sent >= endlessLimit)
            return;
        // Topping up only below one chunk keeps less than 128 KiB waiting in the socket, however
        // slowly the client reads.
        if (socket->bytesToWrite() < fillerChunk) {
            socket->write(filler);
            *sent += filler.size();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    // Sends the first chunk; after that each bytesWritten signal asks for more.
    more();
}

} // namespace quorvale::test
