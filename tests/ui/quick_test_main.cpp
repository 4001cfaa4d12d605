#include "app/app_entry.h"
#include "app/platform/url_opener.h"
#include "app/support/support_qml.h"

#include <QQmlEngine>
#include <QtQuickTest>

// Links the components open are recorded instead of reaching a browser or mail application.
// QML: `import QuorvaleTest`, `OpenedLinks.urls`, `OpenedLinks.answer = false` (no application
// takes the link), `OpenedLinks.clear()`.
class OpenedLinks : public QObject, public quorvale::UrlOpener {
    Q_OBJECT
    Q_PROPERTY(QStringList urls MEMBER urls NOTIFY changed)
    Q_PROPERTY(bool answer MEMBER answer NOTIFY changed)

public:
    QCoro::Task<bool> open(QUrl url) override
    {
        urls.append(QString::fromUtf8(url.toEncoded()));
        emit changed();
        co_return answer;
    }
    Q_INVOKABLE void clear()
    {
        urls.clear();
        answer = true;
        emit changed();
    }

    QStringList urls;
    bool answer = true;

signals:
    void changed();
};

// Qt Quick tests load the built "Quorvale" module with the same style as the application.
class Setup : public QObject {
    Q_OBJECT
public:
    Setup() { quorvale::AppEntry::prepareProcess(); }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        quorvale::AppEntry::prepareEngine(*engine);
        auto links = std::make_shared<OpenedLinks>();
        quorvale::LinksQml::setOpener(links);
        qmlRegisterSingletonInstance("QuorvaleTest", 1, 0, "OpenedLinks", links.get());
    }
};

QUICK_TEST_MAIN_WITH_SETUP(quorvale_ui, Setup)

#include "quick_test_main.moc"
