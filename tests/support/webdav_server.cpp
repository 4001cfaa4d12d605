/*
 * Runs a real lighttpd as a child process so that sync code can be tested against WebDAV over
 * HTTP. The constructor does all the work: it writes the user file and the configuration into the
 * temporary folder, starts the server and waits until its port accepts connections. Callers check
 * running first and read problem when it is false. url and folder then name the same collection
 * from the network side and from the disk.
 */
#include "support/webdav_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace quorvale::test {

namespace {

// Port 0 lets the system choose. The probe closes on return, so the port is free at that moment
// but not reserved.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Only opens a TCP connection, waiting at most 200 ms; no request is sent.
bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

} // namespace

QString WebDavServer::executable()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("lighttpd"));
    // The sbin folders are often missing from an ordinary user's PATH, so they are searched
    // second.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("lighttpd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    return found;
}

WebDavServer::WebDavServer()
{
    const QString program = executable();
    if (program.isEmpty()) {
        _problem = QStringLiteral("lighttpd is not installed");
        return;
    }
    const QString root = _dir.filePath(QStringLiteral("root"));
    // Creates root/dav and with it the document root, which the configuration below names.
    QDir().mkpath(folder());
    writeText(_dir.filePath(QStringLiteral("users")), user + QLatin1Char(':') + password + QLatin1Char('\n'));
    // Ports are taken from the system's free ones; another program may take one first, so a few are tried.
    for (int attempt = 0; attempt < 5 && !_running; ++attempt) {
        _port = freePort();
        // Written anew for each attempt because the port changes. The empty prefix in auth.require
        // matches every path, so no collection is served without a login.
        writeText(_dir.filePath(QStringLiteral("lighttpd.conf")),
                  QStringLiteral("server.document-root = \"%1\"\n"
                                 "server.bind = \"127.0.0.1\"\n"
                                 "server.port = %2\n"
                                 "server.errorlog = \"%3\"\n"
                                 "server.modules += (\"mod_webdav\", \"mod_auth\", \"mod_authn_file\")\n"
                                 "server.max-request-size = 65536\n"
                                 "webdav.activate = \"enable\"\n"
                                 "webdav.is-readonly = \"disable\"\n"
                                 "auth.backend = \"plain\"\n"
                                 "auth.backend.plain.userfile = \"%4\"\n"
                                 "auth.require = (\"\" => (\"method\" => \"basic\", \"realm\" => \"sync\", "
                                 "\"require\" => \"valid-user\"))\n")
                      .arg(root)
                      .arg(_port)
                      .arg(_dir.filePath(QStringLiteral("error.log")), _dir.filePath(QStringLiteral("users"))));
        // With -D lighttpd stays in the foreground, so _process is the server itself and can be
        // stopped directly.
        _process.start(program, {QStringLiteral("-D"), QStringLiteral("-f"), _dir.filePath(QStringLiteral("lighttpd.conf"))});
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && _process.state() != QProcess::NotRunning) {
            if (accepts(_port)) {
                _running = true;
                break;
            }
            QThread::msleep(20);
        }
        if (!_running) {
            _process.kill();
            // A QProcess cannot be started again while it is still running, so the next attempt
            // needs this wait.
            _process.waitForFinished(2000);
        }
    }
    if (!_running) {
        QFile log(_dir.filePath(QStringLiteral("error.log")));
        log.open(QIODevice::ReadOnly);
        // Messages may be in standard error or in the configured log, so the two are joined.
        _problem = QStringLiteral("lighttpd did not start: ") + QString::fromUtf8(_process.readAllStandardError())
            + QString::fromUtf8(log.readAll());
    }
}

WebDavServer::~WebDavServer()
{
    // The server is asked to end and killed after three seconds if it has not. This comes before
    // the members are destroyed, so the folder is removed last.
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        if (!_process.waitForFinished(3000)) {
            _process.kill();
            _process.waitForFinished(3000);
        }
    }
}

QString WebDavServer::url(const QString &collection) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(_port).arg(collection);
}

// Only builds the path; a collection other than the default has to be created by the caller.
QString WebDavServer::folder(const QString &collection) const
{
    return _dir.filePath(QStringLiteral("root/") + collection);
}

} // namespace quorvale::test
