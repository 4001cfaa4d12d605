/*
 * Keeps one process per database file with a lock file and a local socket. The holder calls
 * tryAcquire and then listen, and answers a "raise" line with "ok" after emitting
 * activationRequested. A start that does not get the lock calls activateRunning instead, which
 * sends that line and waits for the answer. Both sides derive the socket name from the lock path,
 * so they meet without sharing anything else.
 */
#include "host/instance_lock.h"

#include "data/db/app_database.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace quorvale::host {

Q_LOGGING_CATEGORY(lcStartup, "quorvale.startup")

namespace {

const QByteArray kRequest = "raise\n";
const QByteArray kAnswer = "ok\n";

QString serverNameFor(const QString &lockPath)
{
    // The absolute path makes a relative spelling give the same name, and the cut digest keeps it
    // short, as local socket names have a limited length.
    const QByteArray folder = QFileInfo(lockPath).absoluteFilePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("quorvale-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

} // namespace

// _serverName and _lock are built from _lockPath, so it has to stay declared before them.
InstanceLock::InstanceLock(const QString &databasePath, QObject *parent)
    : QObject(parent), _lockPath(databasePath + QStringLiteral(".lock")), _serverName(serverNameFor(_lockPath)),
      _lock(_lockPath)
{
    // Only a holder that no longer runs makes a lock stale, never the lock's age: the application
    // may run for weeks.
    _lock.setStaleLockTime(0);
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&_server, &QLocalServer::newConnection, this, &InstanceLock::answer);
}

InstanceLock::~InstanceLock() = default;

std::unique_ptr<InstanceLock> InstanceLock::forDefaultDatabase()
{
    try {
        return std::make_unique<InstanceLock>(AppDatabase::databaseFilePath());
    } catch (const std::exception &) {
        return nullptr;
    }
}

bool InstanceLock::tryAcquire()
{
    return _lock.tryLock(0);
}

bool InstanceLock::listen()
{
    // A socket file left by a crashed holder would keep the name taken; the lock says it is ours.
    QLocalServer::removeServer(_serverName);
    return _server.listen(_serverName);
}

void InstanceLock::answer()
{
    while (QLocalSocket *socket = _server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine(64) == kRequest) {
                emit activationRequested();
                socket->write(kAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // Bytes that came before readyRead was connected may raise no new signal, so they are read
        // here.
        if (socket->bytesAvailable() > 0)
            read();
    }
}

bool InstanceLock::activateRunning(int timeoutMs)
{
    // One deadline covers connecting, writing and reading: if connecting takes 2000 of 5000 ms,
    // 3000 remain for the rest. Once connected there is no second try, and a wrong or late answer
    // gives false.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(_serverName);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(kRequest);
            if (socket.waitForBytesWritten(int(deadline.remainingTime()))
                && socket.waitForReadyRead(int(deadline.remainingTime())) && socket.readLine(64) == kAnswer)
                return true;
            return false;
        }
        // The holder takes the lock a moment before it listens.
        QThread::msleep(50);
    }
    return false;
}

} // namespace quorvale::host
