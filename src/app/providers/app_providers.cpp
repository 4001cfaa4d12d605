/*
 * Wires the application's services together as providers, each a name and a function that builds
 * the object from other providers reached through ref. The environment is the root: database,
 * network client, platform name and vision service come out of it, and it has to be overridden
 * from outside. Preferences are stored through the sync writer, the settings controller is built
 * on those preferences, and small providers below derive single values such as language, currency
 * and user agent. The build functions name each other only inside their bodies, so their order
 * here does not matter.
 */
#include "app/providers/app_providers.h"

#include "app/camera/cover_camera_requests.h"
#include "app/platform/capture_service.h"
#include "app/platform/distribution_channel.h"
#include "app/platform/file_service.h"
#include "app/platform/url_opener.h"
#include "app/providers/repository_providers.h"
#include "app/settings/region_currency.h"
#include "app/settings/settings_controller.h"
#include "app/settings/synced_preferences.h"
#include "app/startup/app_environment.h"
#include "core/build_info.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/shelf_repository.h"
#include "data/sync/sync_writer.h"
#include "services/images/image_store.h"
#include "services/import_export/import_export_service.h"
#include "services/vision/vision_service.h"

#include <QNetworkAccessManager>
#include <QtDebug>

namespace quorvale {
namespace {

// Build functions return shared pointers, so plain values are wrapped here; that is why readers
// dereference, as in *ref.watch(desktopOsProvider).
template<typename T>
std::shared_ptr<T> value(T v)
{
    return std::make_shared<T>(std::move(v));
}

// Settings are read once; the controller lives as long as the container.
std::shared_ptr<SettingsController> makeSettings(ProviderRef &ref)
{
    auto environment = ref.read(environmentProvider);
    auto controller = std::make_shared<SettingsController>(environment->database, ref.read(syncedPreferencesProvider),
                                                           environment->secrets, environment->deviceName);
    // The controller is passed as a parameter and not captured: a coroutine's frame keeps its
    // parameters, while the lambda object and its captures are gone at the end of this statement.
    // Loading is started but not awaited, so the controller can be handed out before its settings
    // have arrived.
    [](std::shared_ptr<SettingsController> settings) -> QCoro::Task<void> {
        try {
            co_await settings->load();
        } catch (const std::exception &e) {
            // Nobody awaits this task, so an exception has to be logged here or it would go
            // unnoticed.
            logCaught(lcDatabase, QStringLiteral("Loading the settings"), e);
        }
    }(controller);
    return controller;
}

// Adapts a write that reports a bool to a task without a result. The write is taken by value so
// that it lives in this coroutine's frame until it ends; its exceptions still pass to the caller.
QCoro::Task<void> ignoreResult(QCoro::Task<bool> write)
{
    co_await std::move(write);
}

// Synchronised preferences are rows of a synchronised table: every change is recorded for the
// other devices, and a removed preference is a soft delete.
SyncedPreferences::Writer recordedWriter(std::shared_ptr<SyncWriter> writer)
{
    // The captured pointer keeps the writer alive for as long as the preferences hold this
    // function.
    return [writer](QString key, std::optional<QString> value) {
        if (!value)
            return ignoreResult(writer->softDelete(SyncedPreferences::table, key));
        // The deleted mark is reset with each value, so setting a key again after its removal
        // brings the row back.
        ColumnValues values{{QStringLiteral("value"), *value}, {QStringLiteral("deleted"), 0}};
        return ignoreResult(writer->writeFields(SyncedPreferences::table, key, std::move(values)));
    };
}

} // namespace

std::optional<QUrl> MobileStore::link() const
{
    // Both are needed: a store that is marked available but has no address gives no link, and
    // neither does an address of an unavailable store.
    if (!available || !url)
        return std::nullopt;
    return QUrl(*url);
}

QString userAgentFor(const QString &appVersion, const QString &contact)
{
    QString cleaned;
    // A user agent has to stay on one line, so control characters, which include carriage return
    // and line feed, and the Unicode line and paragraph separators are left out.
    for (const QChar c : contact.trimmed())
        if (c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator)
            cleaned += c;
    // Trimmed a second time because removing a character can expose a space: a contact that starts
    // with a control character and then a space would otherwise keep that space.
    cleaned = cleaned.trimmed();
    // A contact that is blank or held nothing but removed characters is replaced by the support
    // address, so the brackets are not left empty for want of a contact.
    return QStringLiteral("Quorvale/") + appVersion + QStringLiteral(" ( ")
        + (cleaned.isEmpty() ? BuildInfo::supportAddress : cleaned) + QStringLiteral(" )");
}

bool isDesktopOs(const QString &platform)
{
    // The comparison is exact and in lower case: "linux" counts as a desktop, "Linux" does not.
    return platform == QLatin1String("macos") || platform == QLatin1String("windows")
        || platform == QLatin1String("linux");
}

const Provider<AppEnvironment> environmentProvider{
    QStringLiteral("environmentProvider"),
    [](ProviderRef &) -> std::shared_ptr<AppEnvironment> {
        // There is no sensible default for the environment, so a container set up without one
        // fails as soon as a provider that needs it is built.
        throw std::logic_error("environmentProvider must be overridden");
    }};

const Provider<AppDatabase> databaseProvider{
    QStringLiteral("databaseProvider"),
    [](ProviderRef &ref) { return ref.watch(environmentProvider)->database; }};

const Provider<QNetworkAccessManager> httpClientProvider{
    QStringLiteral("httpClientProvider"),
    [](ProviderRef &ref) { return ref.watch(environmentProvider)->httpClient; }};

const Provider<bool> desktopOsProvider{
    QStringLiteral("desktopOsProvider"),
    [](ProviderRef &ref) { return value(isDesktopOs(ref.watch(environmentProvider)->platform)); }};

const Provider<FileService> fileServiceProvider{
    QStringLiteral("fileServiceProvider"), [](ProviderRef &ref) -> std::shared_ptr<FileService> {
        // The result is not used; the call just makes the environment a dependency of this
        // provider.
        ref.watch(environmentProvider);
        // The service keeps a reference to the dialogs, which holds because that instance is never
        // deleted.
        return std::make_shared<PlatformFileService>(*QmlFileDialogs::instance());
    }};

const Provider<CaptureService> captureServiceProvider{
    QStringLiteral("captureServiceProvider"), [](ProviderRef &ref) -> std::shared_ptr<CaptureService> {
        std::shared_ptr<FileService> files = ref.watch(fileServiceProvider);
        // The cover camera page opens above the window; without a window, files are picked.
        auto page = [](MediaType media, std::optional<QString> title) {
            return CoverCameraRequests::instance()->open(media, std::move(title));
        };
        // The function hands out the service captured above, so the capture service keeps that one
        // alive and uses it for as long as it exists itself.
        return std::make_shared<PlatformCaptureService>([files] { return files; }, page);
    }};

const Provider<bool> coverCameraAvailableProvider{
    QStringLiteral("coverCameraAvailableProvider"), [](ProviderRef &) { return value(false); }};

const Provider<DistributionChannel> distributionChannelProvider{
    QStringLiteral("distributionChannelProvider"), [](ProviderRef &) { return value(buildDistributionChannel()); }};

// The opposite of the desktop test, so a platform name that isDesktopOs() does not know makes this
// true.
const Provider<bool> storeModeAvailableProvider{
    QStringLiteral("storeModeAvailableProvider"), [](ProviderRef &ref) { return value(!*ref.watch(desktopOsProvider)); }};

const Provider<QList<MobileStore>> mobileStoresProvider{
    QStringLiteral("mobileStoresProvider"), [](ProviderRef &) {
        // The first entry is available and has a page to link to; the second has neither, so its
        // link() gives nothing.
        return value(QList<MobileStore>{
            {QStringLiteral("app-store"), QStringLiteral("App Store"), QStringLiteral("iPhone · iPad"),
             BuildInfo::mobileEditionPage, true},
            {QStringLiteral("google-play"), QStringLiteral("Google Play"), QStringLiteral("Android"), std::nullopt, false},
        });
    }};

const Provider<UrlOpener> urlOpenerProvider{
    QStringLiteral("urlOpenerProvider"),
    [](ProviderRef &) -> std::shared_ptr<UrlOpener> { return std::make_shared<DesktopUrlOpener>(); }};

const Provider<VisionService> visionServiceProvider{
    QStringLiteral("visionServiceProvider"), [](ProviderRef &ref) { return ref.watch(environmentProvider)->vision; }};

const Provider<ImageStore> imageStoreProvider{
    QStringLiteral("imageStoreProvider"),
    [](ProviderRef &ref) { return std::make_shared<ImageStore>(ref.watch(environmentProvider)->imagesDir); }};

const Provider<ImportExportService> importExportServiceProvider{
    QStringLiteral("importExportServiceProvider"), [](ProviderRef &ref) {
        // Takes its writer from the same provider as the synchronised preferences.
        return std::make_shared<ImportExportService>(ref.watch(databaseProvider), ref.watch(syncWriterProvider),
                                                     ref.watch(collectionRepositoryProvider),
                                                     ref.watch(shelfRepositoryProvider), ref.watch(imageStoreProvider));
    }};

const Provider<SyncedPreferences> syncedPreferencesProvider{
    QStringLiteral("syncedPreferencesProvider"),
    [](ProviderRef &ref) {
        // Gets the database itself, but its writes go through the recording function, so a changed
        // preference also reaches the other devices.
        return std::make_shared<SyncedPreferences>(ref.read(databaseProvider),
                                                   recordedWriter(ref.read(syncWriterProvider)));
    }};

const Provider<SyncWriter> syncWriterProvider{
    QStringLiteral("syncWriterProvider"), [](ProviderRef &ref) {
        auto environment = ref.read(environmentProvider);
        auto writer = std::make_shared<SyncWriter>(environment->clock, environment->database, environment->deviceId);
        // Queued on the database thread ahead of any write made through the new writer.
        [](std::shared_ptr<SyncWriter> loading) -> QCoro::Task<void> {
            try {
                co_await loading->loadSeen();
            } catch (const std::exception &e) {
                logCaught(lcSync, QStringLiteral("Reading the devices' change counters"), e);
            }
        }(writer);
        return writer;
    }};

const Provider<SettingsController> settingsProvider{QStringLiteral("settingsProvider"), makeSettings};

const Provider<const AppSettingsState> settingsValueProvider{
    QStringLiteral("settingsValueProvider"), [](ProviderRef &ref) {
        auto settings = ref.watch(settingsProvider);
        // Ties this provider to the controller's change signal, so that a changed setting leads to
        // a new build that takes the state afresh. Readers get the state as const and have to make
        // changes through the controller.
        ref.rebuildOn(settings.get(), &SettingsController::stateChanged);
        return settings->state();
    }};

const Provider<std::optional<QString>> appLocaleProvider{
    QStringLiteral("appLocaleProvider"), [](ProviderRef &ref) {
        return value(ref.select(settingsValueProvider, [](const AppSettingsState &s) { return s.language; }));
    }};

const Provider<std::optional<QString>> deviceRegionProvider{
    QStringLiteral("deviceRegionProvider"), [](ProviderRef &) { return value(deviceRegion()); }};

const Provider<QString> regionCurrencyProvider{
    QStringLiteral("regionCurrencyProvider"),
    [](ProviderRef &ref) { return value(currencyForRegion(*ref.watch(deviceRegionProvider))); }};

const Provider<QString> defaultCurrencyProvider{
    QStringLiteral("defaultCurrencyProvider"), [](ProviderRef &ref) {
        const auto chosen = ref.select(settingsValueProvider, [](const AppSettingsState &s) { return s.currency; });
        // A currency chosen in the settings wins. The region's currency is asked for only when
        // none is chosen, so a choice of "EUR" gives "EUR" whatever the region.
        return value(chosen ? *chosen : *ref.watch(regionCurrencyProvider));
    }};

const Provider<QString> storeCountryProvider{
    QStringLiteral("storeCountryProvider"),
    [](ProviderRef &ref) { return value(storeCountry(*ref.watch(deviceRegionProvider))); }};

const Provider<QString> userAgentProvider{
    QStringLiteral("userAgentProvider"), [](ProviderRef &ref) {
        const QString version = ref.watch(environmentProvider)->appVersion;
        // The contact is passed on as the settings hold it; userAgentFor() does the cleaning and
        // picks the replacement for a blank one.
        const QString contact = ref.select(settingsValueProvider, [](const AppSettingsState &s) { return s.contact; });
        return value(userAgentFor(version, contact));
    }};

} // namespace quorvale
