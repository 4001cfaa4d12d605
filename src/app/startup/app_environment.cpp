#include "app/startup/app_environment.h"

#include "app/secrets/keychain_secret_store.h"
#include "core/build_info.h"
#include "core/failure_log.h"
#include "core/hlc.h"
#include "core/ids.h"
#include "core/log_categories.h"
#include "data/db/app_database.h"
#include "data/db/search_indexer.h"
#include "data/sync/stamp_high_water.h"
#include "services/images/image_store.h"
#include "services/import_export/backup_leftovers.h"
#include "services/vision/platform_vision_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QtDebug>

#include <stdexcept>

namespace quorvale {
namespace {

// QStringLiteral cannot appear inside a coroutine body with this compiler.
const QString deviceIdKey = QStringLiteral("device.id");
const QString deviceNameKey = QStringLiteral("device.name");
const QString imagesFolder = QStringLiteral("images");

QString dataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        throw std::runtime_error("The application data folder is unknown");
    return folder;
}

// Removes the temporary image files a crash left; runs on while the start goes on.
QCoro::Task<void> removeLeftTemporaries(QString imagesDir, QDateTime leftBefore)
{
    const ImageStore images(std::move(imagesDir));
    auto removing = images.removeTemporaries(leftBefore);
    try {
        co_await std::move(removing);
    } catch (const std::exception &error) {
        // Files left over take room, nothing more: never a reason not to start.
        logCaught(lcImages, QStringLiteral("Removing temporary image files"), error);
    }
}

// A file whose tables were replaced but whose index was not (a restore that ended between the two
// in an older build) searches as if the records were not there until the index is rebuilt.
QCoro::Task<void> rebuildIndexOutOfStep(std::shared_ptr<AppDatabase> database)
{
    SearchIndexer indexer(database);
    try {
        auto checking = indexer.rebuildIfOutOfStep();
        if (co_await std::move(checking))
            qInfo().noquote() << "Quorvale: the search index was out of step with the editions and was rebuilt";
    } catch (const std::exception &error) {
        logCaught(lcDatabase, QStringLiteral("Checking the search index"), error);
    }
}

} // namespace

QCoro::Task<std::shared_ptr<AppEnvironment>> AppEnvironment::initialize(Options options)
{
    // Image writes of this process all begin after this.
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);
    auto environment = std::make_shared<AppEnvironment>();
    environment->database = AppDatabase::open(options.databasePath);
    const QString support = dataFolder();
    const QString temp = privateTempDir();
    environment->deviceId = co_await ensureDeviceId(*environment->database);
    const std::optional<QString> storedName = co_await environment->database->getSetting(deviceNameKey);
    environment->deviceName = storedName ? *storedName : defaultDeviceName(options.hostName);
    environment->clock = co_await restoreClock(*environment->database, environment->deviceId);
    environment->imagesDir = QDir(support).filePath(imagesFolder);
    // Listing every hash folder takes a moment on a large store, so the start does not wait for it.
    removeLeftTemporaries(environment->imagesDir, started);
    environment->tempDir = temp;
    BackupLeftovers::removeOlderThan(temp, started);
    auto indexing = rebuildIndexOutOfStep(environment->database);
    co_await std::move(indexing);
    environment->httpClient = std::make_shared<QNetworkAccessManager>();
    environment->platform = BuildInfo::platform;
    environment->secrets = options.secrets ? options.secrets : std::make_shared<KeychainSecretStore>();
    environment->vision = std::make_shared<PlatformVisionService>();
    environment->appVersion = BuildInfo::version;
    co_return environment;
}

QCoro::Task<QString> AppEnvironment::ensureDeviceId(AppDatabase &database)
{
    const std::optional<QString> stored = co_await database.getSetting(deviceIdKey);
    if (stored && !stored->isEmpty())
        co_return *stored;
    const QString id = newId().remove(QLatin1Char('-')).left(16);
    co_await database.setSetting(deviceIdKey, id);
    co_return id;
}

QCoro::Task<std::shared_ptr<HlcClock>> AppEnvironment::restoreClock(AppDatabase &database, QString deviceId)
{
    const std::optional<Hlc> highest = co_await database.run(&StampHighWater::load);
    auto clock = std::make_shared<HlcClock>(deviceId);
    if (highest)
        clock->receive(*highest);
    co_return clock;
}

QString AppEnvironment::defaultDeviceName(const std::function<QString()> &hostName)
{
    try {
        const QString name = hostName ? hostName() : QHostInfo::localHostName();
        return name.isEmpty() ? BuildInfo::platform : name;
    } catch (const std::exception &) {
        return BuildInfo::platform;
    }
}

QString AppEnvironment::privateTempDir()
{
    // Under the user's own cache folder, not the shared system temporary folder: backups of the
    // whole collection pass through here.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        throw std::runtime_error("The cache folder is unknown");
    const QString path = QDir(cache).filePath(QStringLiteral("tmp"));
    if (!QDir().mkpath(path))
        throw std::runtime_error(QStringLiteral("Cannot create %1").arg(path).toStdString());
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFile::setPermissions(path, owner))
        throw std::runtime_error(QStringLiteral("Cannot make %1 private").arg(path).toStdString());
    return path;
}

} // namespace quorvale
