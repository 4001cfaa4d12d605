#pragma once

#include "app/bulk_refresh/bulk_refresh_controller.h"
#include "app/startup/app_startup.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

// What the bulk refresh tile and banner show, read from the application's one controller (or a
// given one), and the actions they start. Keeps no state of its own.
//
// QML: BulkRefreshModel { app: App }.
class BulkRefreshModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::AppStartup *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(quorvale::BulkRefreshController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    // done / total; 0 without a total.
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString itemLabel READ itemLabel NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(QString backgroundHint READ backgroundHint NOTIFY changed)
    // The tile's status: the pending line, and the last run's line below it when there was one.
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool hasLastResult READ hasLastResult NOTIFY changed)
    Q_PROPERTY(bool startEnabled READ startEnabled NOTIFY changed)
    // "Resume" after a run that left editions for later, else "Start".
    Q_PROPERTY(QString startText READ startText NOTIFY changed)

public:
    explicit BulkRefreshModel(QObject *parent = nullptr);
    ~BulkRefreshModel() override;

    AppStartup *app() const { return _app; }
    void setApp(AppStartup *app);
    BulkRefreshController *controller() const { return _controller; }
    void setController(BulkRefreshController *controller);

    bool running() const;
    int done() const;
    int total() const;
    double fraction() const;
    QString itemLabel() const;
    QString progressText() const;
    QString bannerText() const;
    QString backgroundHint() const;
    QString statusText() const;
    bool hasLastResult() const;
    bool startEnabled() const;
    QString startText() const;

    // Starts a run and reports its result through `reported`, unless this model went away meanwhile.
    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void count();
    Q_INVOKABLE void resetHistory();
    Q_INVOKABLE void resumeIfInterrupted();

signals:
    void appChanged();
    void controllerChanged();
    void changed();
    // The closing message of a run started here; `error` for stops that need the user.
    void reported(const QString &message, bool error);

private:
    void rebind();
    void follow(BulkRefreshController *controller, std::shared_ptr<BulkRefreshController> kept);
    QCoro::Task<void> startAndReport();

    QPointer<AppStartup> _app;
    QPointer<BulkRefreshController> _given; // set from outside; followed instead of the application's
    QPointer<BulkRefreshController> _controller;
    std::shared_ptr<BulkRefreshController> _kept; // the application's, held while shown
    QMetaObject::Connection _stateConnection;
};

} // namespace quorvale
