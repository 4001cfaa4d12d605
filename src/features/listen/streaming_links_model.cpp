#include "features/listen/streaming_links_model.h"

#include "app/providers/app_providers.h"
#include "app/providers/providers.h"
#include "app/settings/app_settings_state.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_startup.h"
#include "features/listen/listen_query_qml.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

namespace quorvale {

StreamingLinksModel::StreamingLinksModel(QObject *parent) : QObject(parent)
{
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, &StreamingLinksModel::linksChanged);
}

void StreamingLinksModel::setApp(AppStartup *app)
{
    if (_app == app)
        return;
    if (_app)
        disconnect(_app, nullptr, this, nullptr);
    _app = app;
    if (app)
        connect(app, &AppStartup::statusChanged, this, &StreamingLinksModel::followSettings);
    followSettings();
    emit appChanged();
}

// A restarted application has a new settings controller.
void StreamingLinksModel::followSettings()
{
    disconnect(_settingsConnection);
    if (SettingsController *settings = _app ? _app->settings() : nullptr)
        _settingsConnection =
            connect(settings, &SettingsController::stateChanged, this, &StreamingLinksModel::linksChanged);
    emit linksChanged();
}

QVariantMap StreamingLinksModel::query() const
{
    return listenQueryToMap(_query);
}

void StreamingLinksModel::setQuery(const QVariantMap &query)
{
    const ListenQuery next = listenQueryFromMap(query);
    if (next == _query)
        return;
    _query = next;
    emit linksChanged();
}

void StreamingLinksModel::setAppleMusicUrl(const QString &url)
{
    if (url == _appleMusicUrl)
        return;
    _appleMusicUrl = url;
    emit linksChanged();
}

QVariantList StreamingLinksModel::links() const
{
    Providers *providers = _app ? _app->providers() : nullptr;
    if (!providers)
        return {};
    const StreamingServiceSet chosen = providers->read(settingsValueProvider)->streamingServices;
    const QString country = *providers->read(storeCountryProvider);
    const std::optional<QString> appleMusic =
        _appleMusicUrl.isEmpty() ? std::nullopt : std::optional<QString>(_appleMusicUrl);
    QVariantList links;
    for (StreamingService service : streaming_service::all()) {
        if (!chosen.contains(service))
            continue;
        const QString label = streaming_service::label(service);
        links.append(QVariantMap{{QStringLiteral("name"), streaming_service::name(service)},
                                 {QStringLiteral("label"), label},
                                 {QStringLiteral("url"), streaming_service::link(service, _query, appleMusic, country)},
                                 {QStringLiteral("tooltip"), currentL10n().listenOpenInService(label)}});
    }
    return links;
}

} // namespace quorvale
