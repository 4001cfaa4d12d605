#pragma once

#include "services/metadata/rate_limiter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace quorvale::test {

using HeaderPairs = QList<std::pair<QByteArray, QByteArray>>;

// A file below tests/fixtures.
QString fixturePath(const QString &relative);
QByteArray fixture(const QString &relative);

// One request as the stub received it.
struct StubRequest {
    QByteArray method;
    QByteArray path;                          // as sent, percent-encoding intact
    QByteArray rawQuery;                      // as sent
    QList<std::pair<QString, QString>> query; // decoded as a web server does: "+" is a blank
    HeaderPairs headers;                      // in the order they arrived
    QByteArray body;
    SteadyTime arrived;

    // The first header of that name, any case; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The names of the headers in arrival order, lower-cased.
    QList<QByteArray> headerNames() const;
    // The first value of a query key; empty when absent.
    QString queryValue(const QString &key) const;
};

// How the stub answers one request.
struct StubResponse {
    int status = 200;
    HeaderPairs headers;
    QByteArray body;
    Milliseconds delay{0};      // before the answer is written
    bool dropConnection = false; // the connection is closed without an answer
    bool endlessBody = false;    // filler is sent without end, until the client goes away

    static StubResponse json(QByteArray body, int status = 200);
    // A body file below tests/fixtures/http.
    static StubResponse file(const QString &relative, int status = 200);
    static StubResponse empty(int status);
    static StubResponse dropped();
    static StubResponse endless();

    StubResponse &header(QByteArray name, QByteArray value);
    StubResponse &after(Milliseconds pause);
};

// A local HTTP(S) server on 127.0.0.1 with a free port that stands in for an online service.
// Answers are scripted per method and path (queued ones first, in order; then a default);
// anything unscripted gets 404. Every request is recorded. Runs on the caller's event loop.
class CatalogStub : public QObject {
public:
    enum class Transport { plain, tls };
    using Handler = std::function<std::optional<StubResponse>(const StubRequest &)>;

    explicit CatalogStub(Transport transport = Transport::plain);
    ~CatalogStub() override;

    // "http://127.0.0.1:<port>" or "https://..." — what a client takes as its origin.
    QUrl origin() const;
    quint16 port() const;

    // The next request of that method and path gets `response`; several wait in order.
    void enqueue(const QByteArray &method, const QByteArray &path, StubResponse response);
    // Requests of that method and path with nothing queued get `response`.
    void setDefault(const QByteArray &method, const QByteArray &path, StubResponse response);
    // Asked first for every request; none passes it on to the scripts.
    void setHandler(Handler handler);
    // Refuses with `refusalStatus` every request that arrives sooner than `minimum` after the
    // previous accepted one, as a service enforcing its request rate does.
    void enforceSpacing(Milliseconds minimum, int refusalStatus);
    int refusals() const { return _refusals; }

    const QList<StubRequest> &requests() const { return _requests; }
    QList<StubRequest> requestsTo(const QByteArray &path) const;
    void clearRequests() { _requests.clear(); }
    // Runs the event loop until that many requests arrived; false on time-out.
    bool waitForRequests(qsizetype count, Milliseconds timeout = Milliseconds(10000));

    // Makes the TLS stub's throwaway certificate trusted by this process's default TLS
    // configuration (it is issued for 127.0.0.1). Without it, clients refuse the TLS stub.
    static void trustTlsCertificate();

private:
    struct Connection;

    void accept();
    void readFrom(const std::shared_ptr<Connection> &connection);
    void answer(const std::shared_ptr<Connection> &connection, const StubRequest &request);
    StubResponse responseFor(const StubRequest &request);
    static void write(QTcpSocket *socket, const StubResponse &response);
    static void feedEndlessly(QTcpSocket *socket);

    QTcpServer *_server = nullptr;
    Transport _transport;
    QHash<QByteArray, std::deque<StubResponse>> _queued;
    QHash<QByteArray, StubResponse> _defaults;
    Handler _handler;
    std::optional<Milliseconds> _minimumSpacing;
    int _refusalStatus = 429;
    std::optional<SteadyTime> _lastAccepted;
    int _refusals = 0;
    QList<StubRequest> _requests;
};

} // namespace quorvale::test
