/*
 * Accepts local connections, cuts the received bytes into HTTP requests, and answers each with
 * what the script returns for it. Bytes are buffered per socket until a request is complete; it is
 * then recorded and handed to the script, whose response is written to the same socket. Everything
 * runs on Qt signals, so the thread that owns the server needs a running event loop.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace quorvale::test {

// An HTTP/1.1 server on 127.0.0.1 that records every request and answers from a script, for
// checking exactly what a client sends and how it takes unusual answers.
class ScriptedHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // as sent: path and query, percent-encoded
        // A header sent twice keeps only its last value.
        QHash<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;

        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
        QByteArray line() const { return method + ' ' + target; }
    };
    struct Response {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool silent = false;     // never answers
        qsizetype stallAfter = -1; // sends headers and this many body bytes, then nothing
    };
    using Script = std::function<Response(const Request &)>;

    explicit ScriptedHttpServer(Script script) : _script(std::move(script))
    {
        // Port 0 lets the system choose a free port; url() reports the one chosen.
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString &path = QStringLiteral("/dav")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path);
    }
    // A reference to the live list, which grows with later requests.
    const QList<Request> &requests() const { return _requests; }
    QList<QByteArray> lines() const
    {
        QList<QByteArray> all;
        for (const Request &request : _requests)
            all.append(request.line());
        return all;
    }
    // Applies from the next complete request on; the list of recorded requests is kept.
    void setScript(Script script) { _script = std::move(script); }

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &buffer = _buffers[socket];
        buffer += socket->readAll();
        // One read may bring several requests, or only part of one, so it goes on until no
        // complete request is left.
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            // Splitting at the line feed leaves a carriage return on each line, which trimming
            // removes.
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            // A missing or unreadable length counts as 0, that is, no body.
            const qsizetype length = request.header("content-length").toLongLong();
            // Until the body is complete the buffer stays untouched, and the headers are parsed
            // again at the next read. With the blank line found at 100 and a length of 20, 124
            // bytes are needed.
            if (buffer.size() < end + 4 + length)
                return;
            request.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            // Recorded before the answer, so requests that get none are listed too.
            _requests.append(request);
            answer(socket, _script(request));
        }
    }

    static void answer(QTcpSocket *socket, const Response &response)
    {
        // The connection stays open, so the client has to give up by itself.
        if (response.silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        // Announces the full body even when it is cut short: with 10 bytes and stallAfter 4 the
        // client is told 10 and receives 4.
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
        socket->write(head);
        socket->write(response.stallAfter < 0 ? response.body : response.body.left(response.stallAfter));
        socket->flush();
    }

    QTcpServer _server;
    Script _script;
    QList<Request> _requests;
    QHash<QTcpSocket *, QByteArray> _buffers;
};

} // namespace quorvale::test
