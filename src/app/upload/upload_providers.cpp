/*
 * Wires the upload feature into the provider container: a MusicBrainz account, the upload service
 * built on it, the controller that runs the service, and a separate contribution service. The
 * account and the upload service take narrow selections of the settings instead of watching the
 * whole state. A rebuilt upload service is announced by name through the container's change
 * signal, and the long-lived controller then builds its state again. Refresh tokens travel the
 * other way, from the account back into the settings.
 */
#include "app/upload/upload_providers.h"

#include "app/providers/app_providers.h"
#include "app/providers/catalog_providers.h"
#include "app/providers/repository_providers.h"
#include "app/settings/app_settings_state.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_environment.h"
#include "app/upload/upload_controller.h"
#include "services/contribution/contribution_service.h"
#include "services/metadata/musicbrainz_account.h"
#include "services/upload/upload_service.h"

namespace quorvale {
namespace {

// What the account is built from; nothing else of the settings rebuilds it.
struct AccountSettings {
    QString clientId;
    QString clientSecret;
    std::optional<QString> refreshToken;

    // Compares by value, so a new settings state with the same three values counts as the same
    // selection.
    bool operator==(const AccountSettings &) const = default;
};

// Both parameters are taken by value because the coroutine outlives the call that started it. The
// weak pointer keeps the account's callback from holding the settings controller alive; once that
// is gone, the token is dropped.
QCoro::Task<void> storeRefreshToken(std::weak_ptr<SettingsController> settings, std::optional<QString> token)
{
    if (auto controller = settings.lock()) {
        auto storing = controller->setMusicBrainzRefreshToken(std::move(token));
        co_await std::move(storing);
    }
}

UploadTargets targetsOf(const AppSettingsState &s)
{
    // A collection id that is still stored after signing out is not passed on, so the MusicBrainz
    // target depends on both the sign-in and the id.
    return {s.uploadDiscogsCollection, s.uploadDiscogsWants,
            s.musicBrainzLoggedIn() ? s.musicBrainzCollectionId : std::nullopt};
}

} // namespace

const Provider<MusicBrainzAccount> musicBrainzAccountProvider{
    QStringLiteral("musicBrainzAccountProvider"), [](ProviderRef &ref) {
        const AccountSettings account = ref.select(settingsValueProvider, [](const AppSettingsState &s) {
            return AccountSettings{s.musicBrainzClientId.value_or(QString()),
                                   s.musicBrainzClientSecret.value_or(QString()),
                                   s.musicBrainzLoggedIn() ? s.musicBrainzRefreshToken : std::nullopt};
        });
        // Read, not watched: the controller is only needed for storing tokens and must not become
        // a reason to rebuild the account.
        std::weak_ptr<SettingsController> settings = ref.read(settingsProvider);
        MusicBrainzAccount::Options options;
        options.origin = ref.watch(catalogEndpointsProvider)->musicBrainz.webService;
        return std::make_shared<MusicBrainzAccount>(
            ref.watch(httpClientProvider), account.clientId, account.clientSecret, ref.watch(musicBrainzLimiterProvider),
            [settings](std::optional<QString> token) { return storeRefreshToken(settings, std::move(token)); },
            account.refreshToken, *ref.watch(userAgentProvider), options);
    }};

const Provider<const UploadService> uploadServiceProvider{
    QStringLiteral("uploadServiceProvider"), [](ProviderRef &ref) {
        const UploadTargets targets = ref.select(settingsValueProvider, targetsOf);
        const bool hasDiscogs = ref.select(settingsValueProvider, [](const AppSettingsState &s) { return s.hasDiscogs(); });
        const bool signedIn =
            ref.select(settingsValueProvider, [](const AppSettingsState &s) { return s.musicBrainzLoggedIn(); });
        const auto environment = ref.watch(environmentProvider);
        // A null client tells the service that this catalogue is not connected. The two providers
        // are watched only in the connected case.
        return std::make_shared<const UploadService>(
            ref.watch(databaseProvider), ref.watch(syncWriterProvider), targets,
            hasDiscogs ? ref.watch(discogsProvider) : nullptr,
            signedIn ? ref.watch(musicBrainzAccountProvider) : nullptr,
            QStringLiteral("Quorvale-") + environment->appVersion);
    }};

const Provider<UploadController> uploadProvider{
    QStringLiteral("uploadProvider"), [](ProviderRef &ref) {
        Providers *container = &ref.container();
        // The service is looked up through the container at each call, so the controller gets the
        // current one and not the one that existed at its creation.
        auto controller = std::make_shared<UploadController>(
            [container] { return container->read(uploadServiceProvider); }, ref.read(databaseProvider));
        // Queued: the new service is read once the container has finished replacing the old one.
        QObject::connect(
            container, &Providers::providerChanged, controller.get(),
            [controller = controller.get()](const QString &name) {
                // The raw pointer is valid here because the controller is also the connection's
                // context object: the connection ends with it. Capturing the shared pointer would
                // keep the controller alive through its own connection.
                if (name == uploadServiceProvider.name)
                    controller->build();
            },
            Qt::QueuedConnection);
        // The signal reports only later changes, so the first state is built directly.
        controller->build();
        return controller;
    }};

const Provider<const ContributionService> contributionServiceProvider{
    QStringLiteral("contributionServiceProvider"),
    [](ProviderRef &ref) {
        return std::make_shared<const ContributionService>(ref.watch(databaseProvider),
                                                           ref.watch(collectionRepositoryProvider));
    }};

} // namespace quorvale
