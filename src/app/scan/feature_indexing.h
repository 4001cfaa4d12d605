#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

class AppStartup;

// Lets the root start a pass of the cover-feature indexer a few seconds after start, without
// waiting for it. QML: FeatureIndexing { app: App }.
class FeatureIndexing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::AppStartup *app READ app WRITE setApp NOTIFY appChanged)

public:
    explicit FeatureIndexing(QObject *parent = nullptr) : QObject(parent) {}

    AppStartup *app() const { return _app; }
    void setApp(AppStartup *app);

    // Nothing happens before the application has started.
    Q_INVOKABLE void start();

signals:
    void appChanged();

private:
    QPointer<AppStartup> _app;
};

} // namespace quorvale
