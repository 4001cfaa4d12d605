#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

class AppStartup;
class SyncController;

// The sync controller's status as the chip, the settings tile and the sync screen show it, and its
// actions. Follows the application's controller (or a given one) and keeps none of its own state.
//
// QML: SyncModel { app: App }.
class SyncModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::AppStartup *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(quorvale::SyncController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // "disabled", "idle", "syncing" or "error".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(bool configured READ configured NOTIFY changed)
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(int pending READ pending NOTIFY changed)
    // The time of the last successful run, or null.
    Q_PROPERTY(QVariant lastSuccess READ lastSuccess NOTIFY changed)
    Q_PROPERTY(QString lastSuccessText READ lastSuccessText NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
    Q_PROPERTY(QString nextAttemptText READ nextAttemptText NOTIFY changed)
    // The last successful run's line, empty before one.
    Q_PROPERTY(QString reportText READ reportText NOTIFY changed)
    Q_PROPERTY(bool canSyncNow READ canSyncNow NOTIFY changed)

public:
    explicit SyncModel(QObject *parent = nullptr);
    ~SyncModel() override;

    AppStartup *app() const { return _app; }
    void setApp(AppStartup *app);
    SyncController *controller() const { return _controller; }
    void setController(SyncController *controller);

    QString phase() const;
    bool configured() const;
    QString step() const;
    int pending() const;
    QVariant lastSuccess() const;
    QString lastSuccessText() const;
    QString lastError() const;
    QString nextAttemptText() const;
    QString reportText() const;
    bool canSyncNow() const;

    // A manual run, nobody waiting for it: its outcome shows in the status.
    Q_INVOKABLE void syncNow();
    // Settles a conflict; a failure is told through `failed`.
    Q_INVOKABLE void resolveConflict(qint64 id, bool useOther);

signals:
    void appChanged();
    void controllerChanged();
    void changed();
    void failed(const QString &message);

private:
    void rebind();
    void follow(SyncController *controller, std::shared_ptr<SyncController> kept);

    QPointer<AppStartup> _app;
    QPointer<SyncController> _given;
    QPointer<SyncController> _controller;
    std::shared_ptr<SyncController> _kept;
    QMetaObject::Connection _statusConnection;
};

} // namespace quorvale
