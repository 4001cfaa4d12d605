#pragma once

#include "app/providers/providers.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace quorvale {

class AppDatabase;
class FileService;
class CaptureService;
class ImageStore;
class ImportExportService;
class SettingsController;
class SyncedPreferences;
class SyncWriter;
class UrlOpener;
class VisionService;
struct AppEnvironment;
struct AppSettingsState;
enum class DistributionChannel;

// A store where the mobile edition can be had.
struct MobileStore {
    QString id;
    QString name;
    QString platforms;
    std::optional<QString> url;
    bool available = false;

    std::optional<QUrl> link() const;
};

// Environment and platform
extern const Provider<AppEnvironment> environmentProvider; // must be overridden at start
extern const Provider<AppDatabase> databaseProvider;
extern const Provider<QNetworkAccessManager> httpClientProvider;
extern const Provider<bool> desktopOsProvider;
extern const Provider<FileService> fileServiceProvider;
extern const Provider<CaptureService> captureServiceProvider;
// The cover camera comes with scanning; this build has none, so the camera entries stay hidden.
extern const Provider<bool> coverCameraAvailableProvider;
extern const Provider<DistributionChannel> distributionChannelProvider;
extern const Provider<bool> storeModeAvailableProvider;
extern const Provider<QList<MobileStore>> mobileStoresProvider;
extern const Provider<UrlOpener> urlOpenerProvider;
extern const Provider<VisionService> visionServiceProvider; // the environment's vision service

// Data and stores
extern const Provider<SyncWriter> syncWriterProvider;
extern const Provider<ImageStore> imageStoreProvider; // over the environment's images folder
extern const Provider<ImportExportService> importExportServiceProvider;

// Settings and region
extern const Provider<SyncedPreferences> syncedPreferencesProvider;
extern const Provider<SettingsController> settingsProvider; // loading starts when first read
extern const Provider<const AppSettingsState> settingsValueProvider;
extern const Provider<std::optional<QString>> appLocaleProvider;
extern const Provider<std::optional<QString>> deviceRegionProvider;
extern const Provider<QString> regionCurrencyProvider;
extern const Provider<QString> defaultCurrencyProvider;
extern const Provider<QString> storeCountryProvider;
extern const Provider<QString> userAgentProvider;

// "Quorvale/1.1.2 ( contact )": the trimmed contact, or the support address when it is empty.
// Control characters are removed: the text goes into an HTTP header.
QString userAgentFor(const QString &appVersion, const QString &contact);
// Whether the platform is a desktop system.
bool isDesktopOs(const QString &platform);

} // namespace quorvale
