#include "app/app_entry.h"

#include <QQmlEngine>
#include <QtQuickTest>

// Qt Quick tests load the built "Quorvale" module with the same style as the application.
class Setup : public QObject {
    Q_OBJECT
public:
    Setup() { quorvale::AppEntry::prepareProcess(); }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine) { quorvale::AppEntry::prepareEngine(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(quorvale_ui, Setup)

#include "quick_test_main.moc"
