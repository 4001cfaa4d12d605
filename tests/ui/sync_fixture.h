#pragma once

#include "app/sync/sync_controller.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace quorvale {
class AppDatabase;
class ImageStore;
class SyncWriter;
namespace test {
class WebDavServer;
}
} // namespace quorvale

// What the sync page's Qt Quick tests need besides the started application: secrets kept in
// memory for new starts, a folder panel that answers as told, a local WebDAV server, and a sync
// controller of its own against that server.
// QML: `syncFixture.useMemorySecrets(true)`, `.answerFolderPick(path)`, `.failFolderPick(text)`,
// `.startServer()`, `.serverUrl`, `.serverUser`, `.serverPassword`, `.useServer(password)`,
// `.controller`, `.reset()`; on that controller's own database, as another device's user would:
// `.write(table, id, field, value)`, `.syncNow()`, `.sql(query)`.
class SyncFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(quorvale::SyncController *controller READ controller NOTIFY changed)
    Q_PROPERTY(QString serverUrl READ serverUrl NOTIFY changed)
    Q_PROPERTY(QString serverUser READ serverUser CONSTANT)
    Q_PROPERTY(QString serverPassword READ serverPassword CONSTANT)
    // Why the server could not start; empty when it runs or was not asked for.
    Q_PROPERTY(QString serverProblem READ serverProblem NOTIFY changed)

public:
    explicit SyncFixture(QString home);
    ~SyncFixture() override;

    quorvale::SyncController *controller() const { return _controller.get(); }
    QString serverUrl() const;
    QString serverUser() const;
    QString serverPassword() const;
    QString serverProblem() const;

    Q_INVOKABLE void useMemorySecrets(bool on);
    // The folder panel answers with this folder and a bookmark of it.
    Q_INVOKABLE void answerFolderPick(const QString &path);
    Q_INVOKABLE void failFolderPick(const QString &message);
    Q_INVOKABLE bool startServer();
    // A controller over a fresh database of its own, set up for the server with this password.
    Q_INVOKABLE void useServer(const QString &password);
    // Back to the panel of the platform, no controller; the server keeps running.
    Q_INVOKABLE void reset();

    // One field of a row changed on the controller's device, logged for its next sync run.
    Q_INVOKABLE bool write(const QString &table, const QString &id, const QString &field, const QVariant &value);
    // One sync run of the controller's device; empty when it succeeded, else why it did not.
    Q_INVOKABLE QString syncNow();
    // The first column of each row the query gives on the controller's database.
    Q_INVOKABLE QStringList sql(const QString &query) const;

signals:
    void changed();

private:
    QString _home;
    std::unique_ptr<quorvale::test::WebDavServer> _server;
    std::unique_ptr<QTemporaryDir> _folder;
    std::shared_ptr<quorvale::AppDatabase> _db;
    std::shared_ptr<quorvale::SyncWriter> _writer;
    std::unique_ptr<quorvale::SyncController> _controller;
};
