/*
 * Gives the sync page's tests a WebDAV server and a second device to sync with, and swaps the
 * folder picker and secret store the application uses. useServer() builds that device from a fresh
 * database, a writer and a controller; write(), syncNow() and sql() then act on it. The picker and
 * secret store are set through static functions and outlive the fixture, so reset(), which the
 * destructor also calls, puts them back.
 */
#include "sync_fixture.h"

#include "app/providers/sync_providers.h"
#include "app/startup/app_startup.h"
#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/sync/sync_writer.h"
#include "features/sync/sync_screen_model.h"
#include "quor_files/host/folder_bookmark.h"
#include "services/images/image_store.h"
#include "support/await.h"
#include "support/first_column.h"
#include "support/in_memory_secret_store.h"
#include "support/webdav_server.h"

#include <QNetworkAccessManager>

using namespace quorvale;

SyncFixture::SyncFixture(QString home) : _home(std::move(home)) {}

SyncFixture::~SyncFixture()
{
    reset();
}

QString SyncFixture::serverUrl() const
{
    return _server && _server->running() ? _server->url() : QString();
}

QString SyncFixture::serverUser() const
{
    return test::WebDavServer::user;
}

QString SyncFixture::serverPassword() const
{
    return test::WebDavServer::password;
}

// Empty before startServer() too, as there is no server to ask yet.
QString SyncFixture::serverProblem() const
{
    return _server && !_server->running() ? _server->problem() : QString();
}

void SyncFixture::useMemorySecrets(bool on)
{
    AppStartup::setSecretStoreForStarts(on ? std::make_shared<test::InMemorySecretStore>() : nullptr);
}

void SyncFixture::answerFolderPick(const QString &path)
{
    SyncScreenModel::setFolderPicker([path]() -> QCoro::Task<std::optional<PickedSyncFolder>> {
        co_return PickedSyncFolder{host::FolderBookmark::create(path), path};
    });
}

void SyncFixture::failFolderPick(const QString &message)
{
    SyncScreenModel::setFolderPicker([message]() -> QCoro::Task<std::optional<PickedSyncFolder>> {
        throw std::runtime_error(message.toStdString());
        // Never reached, but it makes the lambda a coroutine: the exception is then kept in the
        // task and thrown where the picker's answer is awaited, not at the call.
        co_return std::nullopt;
    });
}

bool SyncFixture::startServer()
{
    // One server serves the whole fixture; a repeated call keeps it and its address.
    if (!_server)
        _server = std::make_unique<test::WebDavServer>();
    emit changed();
    return _server->running();
}

// Call startServer() first: the address is read once here, and without a running server it is
// empty.
void SyncFixture::useServer(const QString &password)
{
    // The old controller goes before its folder is deleted and its writer replaced.
    _controller.reset();
    _folder = std::make_unique<QTemporaryDir>(_home + QStringLiteral("/sync-XXXXXX"));
    _db = AppDatabase::open(_folder->filePath(QStringLiteral("quorvale.sqlite")));
    // The clock and the writer get the same device id.
    const QString device = QStringLiteral("0123456789abcdef");
    _writer = std::make_shared<SyncWriter>(std::make_shared<HlcClock>(device), _db, device);
    // Finished before the controller exists, so no run can start on a writer that is still
    // loading.
    test::await(_writer->loadSeen());
    SyncController::Dependencies deps;
    deps.job = syncEngineJobs(std::make_shared<QNetworkAccessManager>(), _writer,
                              std::make_shared<ImageStore>(_folder->filePath(QStringLiteral("images"))),
                              QStringLiteral("Fixture"));
    deps.database = _db;
    deps.writer = _writer;
    deps.timers = std::make_shared<QtSyncTimers>();
    _controller = std::make_unique<SyncController>(std::move(deps));
    AppSettingsState settings;
    settings.syncMode = SyncMode::webdav;
    settings.webdavUrl = serverUrl();
    settings.webdavUser = serverUser();
    settings.webdavPassword = password;
    // Leaves the runs to explicit calls such as syncNow().
    settings.autoSync = false;
    _controller->build(settings);
    emit changed();
}

void SyncFixture::reset()
{
    SyncScreenModel::setFolderPicker({});
    AppStartup::setSecretStoreForStarts(nullptr);
    // Users go before what they use: controller, writer, then database. The folder stays, so sql()
    // can still read the file.
    _controller.reset();
    _writer.reset();
    _db.reset();
    emit changed();
}

bool SyncFixture::write(const QString &table, const QString &id, const QString &field, const QVariant &value)
{
    if (!_writer)
        return false;
    // A failed write and a missing writer look the same to the test: false.
    try {
        return test::await(_writer->writeFields(table, id, {{field, value}}));
    } catch (const std::exception &) {
        return false;
    }
}

QString SyncFixture::syncNow()
{
    if (!_controller)
        return QStringLiteral("no controller");
    try {
        const std::optional<SyncReport> report = test::await(_controller->syncNow(), std::chrono::seconds(60));
        if (report)
            return {};
        // No report means no successful run, so the reason comes from the controller's status, or
        // a fixed text if it holds none.
        return _controller->status().lastError.value_or(QStringLiteral("the run did not start"));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

QStringList SyncFixture::sql(const QString &query) const
{
    if (!_folder)
        return {};
    // Reads the database file by its path, not through the controller's open database.
    return test::firstColumnOf(_folder->filePath(QStringLiteral("quorvale.sqlite")), query);
}
