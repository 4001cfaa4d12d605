#include "features/settings/settings_screen_model.h"

#include "app/platform/distribution_channel.h"
#include "app/providers/app_providers.h"
#include "app/settings/app_settings_state.h"
#include "app/settings/region_currency.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_environment.h"
#include "app/startup/app_startup.h"
#include "core/build_info.h"
#include "core/failure_log.h"
#include "core/failure_text.h"
#include "core/log_categories.h"
#include "features/settings/settings_choices.h"
#include "l10n/l10n_lookup.h"

#include <QLocale>
#include <QtDebug>

namespace quorvale {
namespace {

std::optional<QString> noneIfEmpty(const QString &code)
{
    return code.isEmpty() ? std::nullopt : std::optional(code);
}

QVariantMap option(const QString &code, const QString &label)
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("label"), label}};
}

} // namespace

SettingsScreenModel::SettingsScreenModel(QObject *parent) : AppBoundModel(parent) {}

SettingsScreenModel::~SettingsScreenModel() = default;

void SettingsScreenModel::bind()
{
    disconnect(_stateConnection);
    Providers *running = providers();
    _controller = running ? running->read(settingsProvider).get() : nullptr;
    _environment = running ? running->read(environmentProvider) : nullptr;
    _regionCurrency = running ? *running->read(regionCurrencyProvider) : currencyForRegion(deviceRegion());
    if (_controller)
        _stateConnection = connect(_controller, &SettingsController::stateChanged, this, &SettingsScreenModel::changed);
    emit changed();
}

const AppSettingsState &SettingsScreenModel::state() const
{
    static const AppSettingsState defaults;
    return _controller ? *_controller->state() : defaults;
}

QString SettingsScreenModel::themeMode() const
{
    return themeModeName(state().themeMode);
}

QString SettingsScreenModel::language() const
{
    return state().language.value_or(QString());
}

QString SettingsScreenModel::languageLabel() const
{
    return settings_choices::languageLabel(currentL10n(), state().language, QLocale::system().uiLanguages());
}

QVariantList SettingsScreenModel::languageOptions() const
{
    QVariantList options{option({}, settings_choices::languageLabel(currentL10n(), std::nullopt,
                                                                    QLocale::system().uiLanguages()))};
    for (const QString &code : supportedSettingLanguages())
        options.append(option(code, settings_choices::languageName(code)));
    return options;
}

QString SettingsScreenModel::currency() const
{
    return state().currency.value_or(QString());
}

QString SettingsScreenModel::regionCurrency() const
{
    return _regionCurrency;
}

QString SettingsScreenModel::currencyLabel() const
{
    const auto &chosen = state().currency;
    return chosen ? settings_choices::currencyName(*chosen, currentL10n().localeName())
                  : currentL10n().settingsCurrencyRegion(_regionCurrency);
}

QVariantList SettingsScreenModel::currencyOptions() const
{
    QVariantList options{option({}, currentL10n().settingsCurrencyRegion(_regionCurrency))};
    for (const QString &code : supportedCurrencies())
        options.append(option(code, settings_choices::currencyName(code, currentL10n().localeName())));
    return options;
}

QString SettingsScreenModel::deviceName() const
{
    const QString &chosen = state().deviceName;
    if (!chosen.isEmpty() || !_environment)
        return chosen;
    return _environment->deviceName;
}

bool SettingsScreenModel::syncConfigured() const
{
    return state().syncConfigured();
}

QString SettingsScreenModel::syncModeLabel() const
{
    return quorvale::syncModeLabel(state().syncMode);
}

bool SettingsScreenModel::useMusicBrainz() const
{
    return state().useMusicBrainz;
}

bool SettingsScreenModel::musicBrainzLoggedIn() const
{
    return state().musicBrainzLoggedIn();
}

QString SettingsScreenModel::musicBrainzUser() const
{
    return state().musicBrainzUser.value_or(QStringLiteral("?"));
}

bool SettingsScreenModel::hasDiscogs() const
{
    return state().hasDiscogs();
}

bool SettingsScreenModel::hasDiscogsUsername() const
{
    return !state().discogsUsername.value_or(QString()).isEmpty();
}

QString SettingsScreenModel::discogsUsername() const
{
    return state().discogsUsername.value_or(QString());
}

bool SettingsScreenModel::downloadCovers() const
{
    return state().downloadCovers;
}

QString SettingsScreenModel::contact() const
{
    return state().contact;
}

QStringList SettingsScreenModel::streamingServices() const
{
    QStringList names;
    for (StreamingService service : state().streamingServices)
        names << streaming_service::name(service);
    return names;
}

QVariantList SettingsScreenModel::streamingOptions()
{
    QVariantList options;
    for (StreamingService service : streaming_service::all())
        options.append(QVariantMap{{QStringLiteral("name"), streaming_service::name(service)},
                                   {QStringLiteral("label"), streaming_service::label(service)}});
    return options;
}

QString SettingsScreenModel::versionTitle()
{
    return BuildInfo::productName + QLatin1Char(' ') + BuildInfo::displayVersion();
}

QString SettingsScreenModel::aboutSubtitle() const
{
    const AppLocalizations &l10n = currentL10n();
    return QStringList{distributionChannelLabel(buildDistributionChannel(), l10n), BuildInfo::revision(),
                       l10n.settingsDeviceId(_environment ? _environment->deviceId : QString())}
        .join(QStringLiteral(" · "));
}

QString SettingsScreenModel::supportAddress()
{
    return BuildInfo::supportAddress;
}

QString SettingsScreenModel::privacyPolicyUrl()
{
    return QStringLiteral("https://quorvale.app/privacy");
}

void SettingsScreenModel::run(QCoro::Task<void> task, bool showsFailure)
{
    [](QPointer<SettingsScreenModel> self, QCoro::Task<void> running, bool shows) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (const std::exception &e) {
            logCaught(lcDatabase, QStringLiteral("Saving a setting"), e);
            if (self && shows)
                emit self->failed(failureText(e));
        }
    }(this, std::move(task), showsFailure);
}

void SettingsScreenModel::changeMetadata(const std::function<void(MetadataChange &)> &fill, bool showsFailure)
{
    if (!_controller)
        return;
    MetadataChange change;
    fill(change);
    run(_controller->setMetadata(change), showsFailure);
}

void SettingsScreenModel::setThemeMode(const QString &mode)
{
    if (_controller)
        run(_controller->setThemeMode(parseThemeMode(mode)));
}

void SettingsScreenModel::setLanguage(const QString &code)
{
    if (_controller)
        run(_controller->setLanguage(noneIfEmpty(code)));
}

void SettingsScreenModel::setCurrency(const QString &code)
{
    if (_controller)
        run(_controller->setCurrency(noneIfEmpty(code)));
}

void SettingsScreenModel::setDeviceName(const QString &answer)
{
    if (_controller && !answer.trimmed().isEmpty())
        run(_controller->setDeviceName(answer.trimmed()));
}

void SettingsScreenModel::setUseMusicBrainz(bool on)
{
    changeMetadata([&](MetadataChange &c) { c.useMusicBrainz = on; });
}

void SettingsScreenModel::setDiscogsToken(const QString &answer)
{
    if (!answer.trimmed().isEmpty())
        changeMetadata([&](MetadataChange &c) { c.discogsToken = answer.trimmed(); }, true);
}

void SettingsScreenModel::clearDiscogsToken()
{
    changeMetadata([&](MetadataChange &c) { c.clearDiscogsToken = true; }, true);
}

void SettingsScreenModel::setDiscogsUsername(const QString &answer)
{
    changeMetadata([&](MetadataChange &c) { c.discogsUsername = answer.trimmed(); });
}

void SettingsScreenModel::setDownloadCovers(bool on)
{
    changeMetadata([&](MetadataChange &c) { c.downloadCovers = on; });
}

void SettingsScreenModel::setContact(const QString &answer)
{
    changeMetadata([&](MetadataChange &c) { c.contact = answer.trimmed(); });
}

void SettingsScreenModel::setStreamingService(const QString &name, bool on)
{
    for (StreamingService service : streaming_service::all()) {
        if (_controller && streaming_service::name(service) == name)
            run(_controller->setStreamingService(service, on));
    }
}

} // namespace quorvale
