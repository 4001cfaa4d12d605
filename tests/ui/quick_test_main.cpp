#include "bulk_refresh_fixture.h"
#include "sync_fixture.h"

#include "camera_fixture.h"
#include "linking_fixture.h"
#include "listening_fakes.h"
#include "market_fixture.h"
#include "qml_warning_guard.h"
#include "scan_fixture.h"
#include "test_catalog.h"

#include "app/app_entry.h"
#include "app/components/cover_files_qml.h"
#include "app/platform/file_service.h"
#include "app/platform/url_opener.h"
#include "app/providers/catalog_providers.h"
#include "app/providers/providers.h"
#include "app/startup/app_startup.h"
#include "app/startup/app_startup.h"
#include "app/support/support_qml.h"
#include "app/webflow/web_engine_start.h"
#include "core/asset_bundle.h"
#include "features/help/help_screen_model.h"
#include "services/help/help_loader.h"
#include "services/images/image_store.h"
#include "services/metadata/discogs_provider.h"
#include "support/http/catalog_stub.h"
#include "support/sample_collection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <sqlite3.h>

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

// File dialogs that the test answers: each request is recorded (kind, suggested name or title, the
// path of a file to copy and whether it existed then) and gets `answer`; an empty answer is a
// cancelled dialog; a request for pictures gets the paths of `images`. QML: `FakeFiles.install(App)`
// before `App.start()`, `FakeFiles.answer`, `FakeFiles.images`, `FakeFiles.requests`, `FakeFiles.clear()`.
class FakeFiles : public QObject, public quorvale::FileService {
    Q_OBJECT
    Q_PROPERTY(QString answer MEMBER answer NOTIFY changed)
    Q_PROPERTY(QStringList images MEMBER images NOTIFY changed)
    Q_PROPERTY(QVariantList requests MEMBER requests NOTIFY changed)

public:
    Q_INVOKABLE void install(quorvale::AppStartup *app)
    {
        app->setFileService(std::shared_ptr<FileService>(std::shared_ptr<void>(), this));
    }
    Q_INVOKABLE void clear()
    {
        answer.clear();
        images.clear();
        requests.clear();
        emit changed();
    }

    QCoro::Task<QStringList> pickImages() override
    {
        record(QStringLiteral("images"), {});
        co_return images;
    }
    QCoro::Task<std::optional<QString>> pickFile(QStringList extensions, QString title) override
    {
        co_return reply(record(QStringLiteral("pick"), {{QStringLiteral("title"), title},
                                                        {QStringLiteral("extensions"), extensions}}));
    }
    QCoro::Task<std::optional<QString>> saveFile(QByteArray bytes, QString suggestedName, QString) override
    {
        co_return reply(record(QStringLiteral("save"), {{QStringLiteral("name"), suggestedName},
                                                        {QStringLiteral("bytes"), bytes.size()}}));
    }
    QCoro::Task<std::optional<QString>> saveExistingFile(QString suggestedName, QString path) override
    {
        co_return reply(record(QStringLiteral("saveExisting"), {{QStringLiteral("name"), suggestedName},
                                                                {QStringLiteral("path"), path},
                                                                {QStringLiteral("existed"), QFileInfo::exists(path)}}));
    }
    QCoro::Task<std::optional<quorvale::PickedSyncFolder>> pickSyncFolder() override
    {
        record(QStringLiteral("syncFolder"), {});
        co_return std::nullopt;
    }

    QString answer;
    QStringList images;
    QVariantList requests;

signals:
    void changed();

private:
    bool record(const QString &kind, QVariantMap request)
    {
        request.insert(QStringLiteral("kind"), kind);
        requests.append(request);
        emit changed();
        return !answer.isEmpty();
    }
    std::optional<QString> reply(bool answered) const { return answered ? std::optional(answer) : std::nullopt; }
};

// A local Discogs API for the Discogs import: `DiscogsStub.install(App)` once the application is
// ready (before anything reads the client) points its client here; `serve(path, json)` answers the
// next GET of that path.
class DiscogsStub : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void install(quorvale::AppStartup *app)
    {
        if (!_stub)
            _stub = std::make_unique<quorvale::test::CatalogStub>();
        const quorvale::DiscogsOrigins origins{_stub->origin(), _stub->origin()};
        app->providers()->overrideWith(quorvale::discogsProvider,
                                       std::make_shared<quorvale::DiscogsProvider>(
                                           std::make_shared<QNetworkAccessManager>(), nullptr,
                                           QStringLiteral("token"), QStringLiteral("QuorvaleTest"), origins));
    }
    Q_INVOKABLE void serve(const QString &path, const QString &json)
    {
        _stub->enqueue("GET", path.toUtf8(), quorvale::test::StubResponse::json(json.toUtf8()));
    }

private:
    std::unique_ptr<quorvale::test::CatalogStub> _stub;
};

// `TestEnvironment.screenshotDir`: the folder named by QUORVALE_SCREENSHOT_DIR, where tests that
// show a view save a picture of it; empty when none is asked for.
class TestEnvironment : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString screenshotDir READ screenshotDir CONSTANT)
    Q_PROPERTY(QString coverPhotoDir READ coverPhotoDir CONSTANT)

public:
    QString screenshotDir() const { return qEnvironmentVariable("QUORVALE_SCREENSHOT_DIR"); }
    // The generated cover photos of the recognition benchmark (bench/support/make_cover_photos.py).
    QString coverPhotoDir() const { return qEnvironmentVariable("QUORVALE_COVER_PHOTOS"); }
};

// File chores the Qt Quick tests cannot do themselves: spoiling and repairing the database file,
// a fresh image store for the covers and pictures to put into it.
class TestFiles : public QObject {
    Q_OBJECT
public:
    explicit TestFiles(QString home) : _home(std::move(home)) {}

    // Points the data folder somewhere new, away from what earlier tests left open.
    Q_INVOKABLE void useFreshDataFolder()
    {
        static int count = 0;
        qputenv("XDG_DATA_HOME", QDir(_home).filePath(QStringLiteral("data-%1").arg(++count)).toUtf8());
    }
    Q_INVOKABLE QString databasePath() const
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(folder);
        return QDir(folder).filePath(QStringLiteral("quorvale.sqlite"));
    }
    Q_INVOKABLE bool writeFile(const QString &path, const QString &text) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
    }
    Q_INVOKABLE bool makeFolder(const QString &path) const { return QDir().mkpath(path); }
    // Hands the covers an empty image store of their own; gives its folder.
    Q_INVOKABLE QString useFreshImageStore() const
    {
        static int count = 0;
        const QString root = QDir(_home).filePath(QStringLiteral("images-%1").arg(++count));
        quorvale::CoverFilesQml::setStore(std::make_shared<quorvale::ImageStore>(root));
        return root;
    }
    // A one-coloured JPEG picture, its folder made when missing.
    Q_INVOKABLE bool writeImage(const QString &path, int width, int height, const QString &color) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(color));
        return QDir().mkpath(QFileInfo(path).path()) && image.save(path, "JPEG");
    }
    Q_INVOKABLE bool removeFolder(const QString &path) const { return QDir(path).removeRecursively(); }
    // The help reads its assets from the folder (keys such as "assets/help/en/manifest.json"
    // below it); an empty path restores the application's own help.
    Q_INVOKABLE void useHelpFolder(const QString &path) const
    {
        quorvale::HelpScreenModel::setLoaderOverride(
            path.isEmpty() ? nullptr
                           : std::make_shared<quorvale::HelpLoader>(std::make_shared<quorvale::FolderAssetBundle>(path)));
    }
    Q_INVOKABLE bool exists(const QString &path) const { return QFileInfo::exists(path); }
    Q_INVOKABLE QString scratchPath(const QString &name) const { return QDir(_home).filePath(name); }
    Q_INVOKABLE bool removeFile(const QString &path) const
    {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
        return !QFile::exists(path);
    }

private:
    QString _home;
};

// Rows a test puts into the database of a started application through a second connection, as
// an earlier version or another device would have left them: `testSql.run(sql)` on the current
// data folder's database, `testSql.text(sql)` for the first column of the first row ("" for none).
class TestSql : public QObject {
    Q_OBJECT
public:
    explicit TestSql(TestFiles &files) : _files(files) {}

    Q_INVOKABLE bool run(const QString &sql) const
    {
        return query(sql, nullptr);
    }
    Q_INVOKABLE QString text(const QString &sql) const
    {
        QString value;
        query(sql, &value);
        return value;
    }

private:
    bool query(const QString &sql, QString *value) const
    {
        sqlite3 *db = nullptr;
        bool ok = sqlite3_open(_files.databasePath().toUtf8().constData(), &db) == SQLITE_OK;
        sqlite3_stmt *statement = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK;
        const int step = ok ? sqlite3_step(statement) : SQLITE_ERROR;
        if (value && step == SQLITE_ROW)
            *value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return step == SQLITE_ROW || step == SQLITE_DONE;
    }

    TestFiles &_files;
};

// The sample collection put into a started application's data: `testSeed.seed(App)`, then
// `tryCompare(testSeed, "done", true)`; `testSeed.editionIds` and `compartmentIds` name its rows.
class TestSeed : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool done MEMBER done NOTIFY changed)
    Q_PROPERTY(QStringList editionIds MEMBER editionIds NOTIFY changed)
    Q_PROPERTY(QStringList compartmentIds MEMBER compartmentIds NOTIFY changed)

public:
    Q_INVOKABLE void seed(QObject *app)
    {
        auto *startup = qobject_cast<quorvale::AppStartup *>(app);
        done = false;
        emit changed();
        if (!startup || !startup->providers())
            return;
        [](QPointer<TestSeed> self, quorvale::Providers *providers) -> QCoro::Task<void> {
            const quorvale::test::SampleCollection made = co_await quorvale::test::seedSampleCollection(*providers);
            if (!self)
                co_return;
            self->editionIds = made.editionIds;
            self->compartmentIds = made.compartmentIds;
            self->done = true;
            emit self->changed();
        }(this, startup->providers());
    }

    bool done = false;
    QStringList editionIds;
    QStringList compartmentIds;

signals:
    void changed();
};

// Qt Quick tests load the built "Quorvale" module with the same style as the application, with
// the user's folders pointed at a private temporary folder.
class Setup : public QObject {
    Q_OBJECT
public:
    Setup()
    {
        qputenv("XDG_DATA_HOME", _home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", _home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CACHE_HOME", _home.filePath(QStringLiteral("cache")).toUtf8());
        // No session bus: the keychain answers "nothing stored" at once instead of starting one.
        if (!qEnvironmentVariableIsSet("QUORVALE_TEST_KEYRING"))
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvale-test-bus");
        quorvale::AppEntry::prepareProcess();
        quorvale::startWebEngine();
    }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        quorvale::AppEntry::prepareEngine(*engine);
        QmlWarningGuard::instance().watch(engine);
        // Each test file gets a new engine; the fakes and their registration live for the program.
        static const bool registered = [this] {
            static TestEnvironment environment;
            static FakeFiles files;
            static DiscogsStub discogs;
            qmlRegisterSingletonInstance("QuorvaleTest", 1, 0, "FakeFiles", &files);
            qmlRegisterSingletonInstance("QuorvaleTest", 1, 0, "DiscogsStub", &discogs);
            static auto links = std::make_shared<OpenedLinks>();
            quorvale::LinksQml::setOpener(links);
            qmlRegisterSingletonInstance("QuorvaleTest", 1, 0, "OpenedLinks", links.get());
            qmlRegisterSingletonInstance("QuorvaleTest", 1, 0, "TestEnvironment", &environment);
            // Left to the process end: its local server must not outlive the application object.
            auto *listening = new ListeningFakes;
            qmlRegisterSingletonInstance("QuorvaleTest", 1, 0, "ListeningFakes", listening);
            // Left to the process end for the same reason.
            qmlRegisterSingletonInstance("QuorvaleTest", 1, 0, "MarketFixture", new MarketFixture);
            // Left to the process end; its pictures lie in the private folder.
            qmlRegisterSingletonInstance("QuorvaleTest", 1, 0, "CameraFixture", new CameraFixture(_home.path()));
            qmlRegisterType<CoverPhotosProbe>("QuorvaleTest", 1, 0, "CoverPhotosProbe");
            // Left to the process end for the same reason.
            qmlRegisterSingletonInstance("QuorvaleTest", 1, 0, "LinkingFixture", new LinkingFixture);
            // Left to the process end for the same reason.
            qmlRegisterSingletonInstance("QuorvaleTest", 1, 0, "ScanFixture", new ScanFixture);
            return true;
        }();
        Q_UNUSED(registered);
        engine->rootContext()->setContextProperty(QStringLiteral("testFiles"), &_files);
        engine->rootContext()->setContextProperty(QStringLiteral("testSql"), &_sql);
        engine->rootContext()->setContextProperty(QStringLiteral("testSeed"), &_seed);
        engine->rootContext()->setContextProperty(QStringLiteral("bulkRefreshFixture"), &_bulkRefresh);
        engine->rootContext()->setContextProperty(QStringLiteral("testCatalog"), &_catalog);
        engine->rootContext()->setContextProperty(QStringLiteral("syncFixture"), &_sync);
    }

private:
    QTemporaryDir _home;
    TestFiles _files{_home.path()};
    TestSql _sql{_files};
    TestSeed _seed;
    BulkRefreshFixture _bulkRefresh{_home.path()};
    TestCatalog _catalog;
    SyncFixture _sync{_home.path()};
};

// The usual Qt Quick test program, except that a file which printed a QML warning fails too.
int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    const int failures = quick_test_main_with_setup(argc, argv, "quorvale_ui", QUICK_TEST_SOURCE_DIR, &setup);
    return failures + QmlWarningGuard::instance().finish();
}

#include "quick_test_main.moc"
