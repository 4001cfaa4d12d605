#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace quorvale::test {

// A lighttpd with mod_webdav on 127.0.0.1 and a free port, serving a private temporary folder
// behind Basic authentication. Stopped when destroyed.
class WebDavServer {
public:
    static inline const QString user = QStringLiteral("sync");
    static inline const QString password = QStringLiteral("s3cret pass");

    // The server binary, or empty when lighttpd is not installed.
    static QString executable();

    WebDavServer();
    ~WebDavServer();
    WebDavServer(const WebDavServer &) = delete;
    WebDavServer &operator=(const WebDavServer &) = delete;

    // Whether the server started; why not otherwise.
    bool running() const { return _running; }
    const QString &problem() const { return _problem; }

    quint16 port() const { return _port; }
    // The URL of a collection below the document root ("/dav" by default; created on the disk).
    QString url(const QString &collection = QStringLiteral("dav")) const;
    // The folder on the disk that the URL of the same collection serves.
    QString folder(const QString &collection = QStringLiteral("dav")) const;

private:
    QTemporaryDir _dir;
    QProcess _process;
    quint16 _port = 0;
    bool _running = false;
    QString _problem;
};

} // namespace quorvale::test
