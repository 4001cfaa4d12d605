#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <memory>

namespace quorvale::host {

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// One running application per data folder. The first start takes a lock file beside the database
// before the database is opened and then listens on a local socket of that folder; a later start
// on the same folder finds the lock held, asks the running application to bring its window to the
// front and ends, so two windows never write one collection apart. A lock left behind by a process
// that no longer runs (a crash) is taken over.
class InstanceLock : public QObject {
    Q_OBJECT

public:
    explicit InstanceLock(const QString &databasePath, QObject *parent = nullptr);
    ~InstanceLock() override;
    // The lock of the application's own database; none when its data folder cannot be made (the
    // start then fails and says why).
    static std::unique_ptr<InstanceLock> forDefaultDatabase();

    // Takes the lock; false while another running process holds it.
    bool tryAcquire();
    // With the lock held: answers later starts from now on (activationRequested).
    bool listen();
    // Asks the process holding the lock to show its window; true when it answered within the time.
    // Retries while that process may still be starting.
    bool activateRunning(int timeoutMs = 5000);

    QString lockPath() const { return _lockPath; }
    // The local socket of this data folder: per user and per folder.
    QString serverName() const { return _serverName; }

signals:
    void activationRequested();

private:
    void answer();

    QString _lockPath;
    QString _serverName;
    QLockFile _lock;
    QLocalServer _server;
};

} // namespace quorvale::host
