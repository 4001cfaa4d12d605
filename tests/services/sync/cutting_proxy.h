#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

namespace quorvale::test {

// A TCP relay on 127.0.0.1 in front of a server that can cut a connection in the middle of a
// request: once the client has sent a request line beginning with `marker`, its headers and a few
// bytes of its body are passed on and then both sides are dropped.
class CuttingProxy : public QObject {
public:
    explicit CuttingProxy(quint16 upstream) : _upstream(upstream)
    {
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = _server.nextPendingConnection())
                relay(client);
        });
    }

    quint16 port() const { return _server.serverPort(); }
    void cutRequestsStartingWith(QByteArray marker) { _marker = std::move(marker); }
    void stopCutting() { _marker.clear(); }
    int cuts() const { return _cuts; }

private:
    void relay(QTcpSocket *client)
    {
        auto *server = new QTcpSocket(client);
        auto *pending = new QByteArray;
        connect(client, &QObject::destroyed, [pending] { delete pending; });
        server->connectToHost(QHostAddress::LocalHost, _upstream);
        connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
        connect(client, &QTcpSocket::readyRead, client, [this, client, server, pending] {
            pending->append(client->readAll());
            if (!_marker.isEmpty()) {
                const qsizetype start = pending->indexOf("\r\n" + _marker) >= 0 ? pending->indexOf("\r\n" + _marker) + 2
                                                                                 : (pending->startsWith(_marker) ? 0 : -1);
                const qsizetype head = start < 0 ? -1 : pending->indexOf("\r\n\r\n", start);
                if (head >= 0 && pending->size() >= head + 4 + 8) {
                    server->write(pending->left(head + 4 + 8));
                    server->flush();
                    ++_cuts;
                    server->abort();
                    client->abort();
                    client->deleteLater();
                    return;
                }
                if (start >= 0)
                    return; // wait for the headers and some body
            }
            server->write(*pending);
            pending->clear();
        });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    }

    QTcpServer _server;
    quint16 _upstream;
    QByteArray _marker;
    int _cuts = 0;
};

} // namespace quorvale::test
