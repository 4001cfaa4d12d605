#include "app/app_entry.h"
#include "app/startup/app_startup.h"
#include "app/webflow/web_engine_start.h"
#include "host/plugin_registrant.h"
#include "scenes/scene_images.h"
#include "support/first_column.h"
#include "support/in_memory_secret_store.h"
#include "ui/sync_fixture.h"
#include "ui/test_catalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtQuickTest>

#include <memory>

// What a journey needs besides the window and its own hands: files to hand to the dialogs, a look
// into the database the application wrote, other homes and the tools a user would read a file with.
// QML: the context property `journey`.
class Journey : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString documents READ documents CONSTANT)

public:
    explicit Journey(QString home) : _home(std::move(home)) {}

    // Where the save dialogs start: the documents folder of the private home.
    QString documents() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

    // A folder of its own below the private home, made when missing.
    Q_INVOKABLE QString folder(const QString &name) const
    {
        const QString path = QDir(_home).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // Puts a module of this name first on the journey engine's import path whose one type imports
    // a module that is not installed, as on an installation that lacks a module the toolkit needs:
    // whatever uses the type fails to load. Before anything imports it.
    Q_INVOKABLE void breakModule(const QString &uri, const QString &type)
    {
        const QString root = folder(QStringLiteral("broken-imports"));
        const QString path = QDir(root).filePath(QString(uri).replace(QLatin1Char('.'), QLatin1Char('/')));
        writeText(QDir(path).filePath(QStringLiteral("qmldir")),
                  QStringLiteral("module %1\n%2 6.0 %2.qml\n").arg(uri, type));
        writeText(QDir(path).filePath(type + QStringLiteral(".qml")),
                  QStringLiteral("import Quorvale.NotInstalled\nItem {}\n"));
        if (engine)
            engine->addImportPath(root);
    }
    // A new data folder: the next start begins in an empty home.
    Q_INVOKABLE void useFreshHome()
    {
        qputenv("XDG_DATA_HOME", folder(QStringLiteral("data-%1").arg(++_homes)).toUtf8());
    }
    // A picture as a camera would leave it: a two-coloured JPEG with a line of text on it.
    Q_INVOKABLE bool writePhoto(const QString &path, const QString &color, const QString &text) const
    {
        QImage image(900, 900, QImage::Format_RGB32);
        image.fill(QColor(color));
        QPainter painter(&image);
        painter.fillRect(0, 600, 900, 300, Qt::white);
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(64);
        painter.setFont(font);
        painter.drawText(QRect(0, 640, 900, 200), Qt::AlignCenter, text);
        painter.end();
        return QDir().mkpath(QFileInfo(path).path()) && image.save(path, "JPEG", 90);
    }
    // A front cover that carries its EAN-13 code, as some reissues print it on the sleeve: the
    // title in bold on a light field and the code, black on white, in the lower corner.
    Q_INVOKABLE bool writeBarcodeCover(const QString &path, const QString &color, const QString &title,
                                       const QString &code) const
    {
        QImage image(1400, 1400, QImage::Format_RGB32);
        image.fill(QColor(color));
        QPainter painter(&image);
        painter.setPen(Qt::black);
        QFont font(QStringLiteral("Noto Sans"));
        font.setBold(true);
        font.setPixelSize(110);
        painter.setFont(font);
        painter.drawText(QPoint(120, 300), title);
        painter.drawImage(QPoint(700, 950), quorvale::scenes::barcodeImage(ZXing::BarcodeFormat::EAN13, code, 5, 260));
        painter.end();
        return QDir().mkpath(QFileInfo(path).path()) && image.save(path, "JPEG", 92);
    }
    // Files dropped onto the window at a point of its scene, the way the desktop delivers a file
    // manager's drag: it enters, moves to the point and is let go there. True when it was taken.
    Q_INVOKABLE bool dropFiles(QWindow *window, qreal x, qreal y, const QStringList &paths) const
    {
        if (!window)
            return false;
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        const QPointF at(x, y);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &move);
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QGuiApplication::sendEvent(window, &leave);
            return false;
        }
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }
    Q_INVOKABLE bool writeText(const QString &path, const QString &text) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
    }
    Q_INVOKABLE QString readText(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The current home's data folder: the database and the "images" store below it.
    Q_INVOKABLE QString dataFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    Q_INVOKABLE bool exists(const QString &path) const { return QFileInfo::exists(path); }
    Q_INVOKABLE qint64 fileSize(const QString &path) const { return QFileInfo(path).size(); }
    Q_INVOKABLE QStringList files(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    // The first column of each row the query gives, on the current home's database; read
    // through a connection of its own, as another program would.
    Q_INVOKABLE QStringList sql(const QString &query) const
    {
        return quorvale::test::firstColumnOf(QDir(dataFolder()).filePath(QStringLiteral("quorvale.sqlite")), query);
    }
    // What `pdfinfo` says of the file; empty when it cannot read it.
    Q_INVOKABLE QString pdfInfo(const QString &path) const
    {
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {path});
        if (!pdfinfo.waitForFinished(20000) || pdfinfo.exitCode() != 0)
            return {};
        return QString::fromUtf8(pdfinfo.readAllStandardOutput());
    }

    QPointer<QQmlEngine> engine;

    // The text `pdftotext` reads from the file, in the page's layout; empty when it cannot.
    Q_INVOKABLE QString pdfText(const QString &path) const
    {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
            return {};
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

private:
    QString _home;
    int _homes = 0;
};

// The journeys run the installed module in a private home: its own folders, documents folder and
// secrets kept in memory (the sync password needs a keychain), the online catalogues on a local stub.
class Setup : public QObject {
    Q_OBJECT
public:
    Setup()
    {
        qputenv("HOME", _home.path().toUtf8());
        qputenv("XDG_DATA_HOME", _home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", _home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CACHE_HOME", _home.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvale-journey-bus");
        QDir().mkpath(_home.filePath(QStringLiteral("Documents")));
        quorvale::AppEntry::prepareProcess();
        quorvale::startWebEngine();
    }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // The native plugins as the program registers them at its start, once the application
        // object exists: the scan reads its photos through the vision plugin.
        if (!_plugins) {
            _plugins = std::make_unique<QObject>();
            quorvale::host::registerGeneratedPlugins(_plugins.get());
        }
        quorvale::AppEntry::prepareEngine(*engine);
        _journey.engine = engine;
        engine->rootContext()->setContextProperty(QStringLiteral("journey"), &_journey);
        engine->rootContext()->setContextProperty(QStringLiteral("testCatalog"), &_catalog);
        engine->rootContext()->setContextProperty(QStringLiteral("syncFixture"), &_sync);
    }

private:
    QTemporaryDir _home;
    Journey _journey{_home.path()};
    TestCatalog _catalog;
    SyncFixture _sync{_home.path()};
    std::unique_ptr<QObject> _plugins;
};

QUICK_TEST_MAIN_WITH_SETUP(quorvale_journeys, Setup)

#include "journey_main.moc"
