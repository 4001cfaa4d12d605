/*
 * Builds the link rows of the chosen streaming services from a query, an optional Apple Music
 * address, the settings and the store country. New values, a settings change and a new binding all
 * emit linksChanged, and refreshLinks, connected to it in the constructor, then replaces the whole
 * list.
 */
#include "features/listen/streaming_links_model.h"

#include "app/providers/app_providers.h"
#include "app/providers/providers.h"
#include "app/settings/app_settings_state.h"
#include "app/settings/settings_controller.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

StreamingLinksModel::StreamingLinksModel(QObject *parent)
    : AppBoundModel(parent), _links(new RecordListModel({"name", "label", "url", "tooltip"}, "name", this))
{
    connect(this, &StreamingLinksModel::linksChanged, this, &StreamingLinksModel::refreshLinks);
    // The tooltips are in the interface language.
    connect(this, &AppBoundModel::changed, this, &StreamingLinksModel::linksChanged);
}

void StreamingLinksModel::bind()
{
    // Releases the earlier application's settings controller; on the first binding the connection
    // is empty and this does nothing. The signal below is emitted without providers too, so
    // refreshLinks can empty the list.
    disconnect(_settingsConnection);
    if (Providers *current = providers())
        _settingsConnection = connect(current->read(settingsProvider).get(), &SettingsController::stateChanged, this,
                                      &StreamingLinksModel::linksChanged);
    emit changed();
}

void StreamingLinksModel::setQuery(const ListenQueryValue &query)
{
    const ListenQuery next = query.query();
    // An equal query emits nothing, which spares a rebuild of the rows when QML assigns the same
    // value again.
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

void StreamingLinksModel::refreshLinks()
{
    Providers *current = providers();
    if (!current) {
        _links->setRows({});
        return;
    }
    const StreamingServiceSet chosen = current->read(settingsValueProvider)->streamingServices;
    const QString country = *current->read(storeCountryProvider);
    const std::optional<QString> appleMusic =
        _appleMusicUrl.isEmpty() ? std::nullopt : std::optional<QString>(_appleMusicUrl);
    QList<QVariantMap> links;
    // Going through all services and skipping those not chosen keeps their fixed order,
    // independent of how the chosen set is stored.
    for (StreamingService service : streaming_service::all()) {
        if (!chosen.contains(service))
            continue;
        const QString label = streaming_service::label(service);
        links.append(QVariantMap{{QStringLiteral("name"), streaming_service::name(service)},
                                 {QStringLiteral("label"), label},
                                 {QStringLiteral("url"), streaming_service::link(service, _query, appleMusic, country)},
                                 {QStringLiteral("tooltip"), currentL10n().listenOpenInService(label)}});
    }
    _links->setRows(std::move(links));
}

} // namespace quorvale
