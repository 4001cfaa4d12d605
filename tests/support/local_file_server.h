/*
 * Hands out files from one folder to clients that need a web address. Each accepted socket gets
 * its own callbacks, which gather the request in _pending until its head is complete, then write
 * one answer and close. The work is done by signals, so the owner's event loop must run while a
 * client loads.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace quorvale::test {

// Serves the files of one folder over plain HTTP on 127.0.0.1, one whole response per
// connection, for players that only take web addresses.
class LocalFileServer {
public:
    explicit LocalFileServer(QString folder) : _folder(std::move(folder))
    {
        // Port 0 asks the system for a free port, which url() then reads back.
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this]() {
            while (QTcpSocket *socket = _server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url(const QString &name) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(_server.serverPort()).arg(name));
    }

private:
    void serve(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
            QByteArray &request = _pending[socket];
            request += socket->readAll();
            // The head may arrive in pieces; the bytes so far stay in _pending for the next
            // readyRead.
            if (!request.contains("\r\n\r\n"))
                return;
            const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
            _pending.remove(socket);
            // Drops the leading slash, so "/clip.ogg" is looked up as "clip.ogg" below the folder.
            QFile file(QDir(_folder).filePath(QString::fromUtf8(line.value(1)).mid(1)));
            if (line.value(1).contains("..") || !file.open(QIODevice::ReadOnly)) {
                socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            } else {
                const QByteArray body = file.readAll();
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
                // HEAD gets the same headers, length included, but no body.
                if (line.value(0) != "HEAD")
                    socket->write(body);
            }
            // Closes only after the written data has gone out.
            socket->disconnectFromHost();
        });
    }

    QString _folder;
    QTcpServer _server;
    QHash<QTcpSocket *, QByteArray> _pending;
};

} // namespace quorvale::test
