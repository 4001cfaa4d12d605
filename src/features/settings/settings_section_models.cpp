/*
 * Backs the sections of the settings screen with thin view models that read and change the
 * settings through the screen model. Getters look up the current state on each call, and setters
 * wrap a controller call in change() or changeMetadata(), which hand the resulting task to the
 * screen to run. When the screen emits changed, each section emits its own changed, so bindings
 * read the getters again. The appearance and streaming sections also rebuild their option lists
 * then, because those lists hold prepared rows instead of live reads.
 */
#include "features/settings/settings_section_models.h"

#include "app/platform/distribution_channel.h"
#include "app/settings/app_settings_state.h"
#include "app/settings/region_currency.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_environment.h"
#include "core/build_info.h"
#include "features/settings/settings_choices.h"
#include "features/settings/settings_screen_model.h"
#include "l10n/l10n_lookup.h"

#include <QLocale>

namespace quorvale {
namespace {

// The pickers use "" for the row that follows the system or the region, while the settings hold
// that choice as no value. setLanguage and setCurrency convert here; language() and currency()
// turn the missing value back into "".
std::optional<QString> noneIfEmpty(const QString &code)
{
    return code.isEmpty() ? std::nullopt : std::optional(code);
}

} // namespace

// The screen becomes the QObject parent and deletes the section along with itself. The section
// keeps only a plain reference to it, so it must not be used beyond the screen's life.
SettingsSectionModel::SettingsSectionModel(SettingsScreenModel &screen) : QObject(&screen), _screen(screen)
{
    connect(&screen, &SettingsScreenModel::changed, this, &SettingsSectionModel::changed);
}

const AppSettingsState &SettingsSectionModel::state() const
{
    return _screen.state();
}

// The pointer is borrowed from the screen and may be null, so deviceName() and subtitle() check it
// before reading a field.
const AppEnvironment *SettingsSectionModel::environment() const
{
    return _screen._environment.get();
}

QString SettingsSectionModel::regionCurrency() const
{
    return _screen._regionCurrency;
}

// Calls start right here and does not keep it, so the setters' lambdas can capture their arguments
// by reference. Without a controller start is not called at all and the setter has no effect.
void SettingsSectionModel::change(const std::function<QCoro::Task<void>(SettingsController &)> &start, bool showsFailure)
{
    if (_screen._controller)
        _screen.run(start(*_screen._controller), showsFailure);
}

// Runs fill at once on a fresh MetadataChange, even without a controller; change() then drops the
// result. The setters below fill in one field each, so the others keep the defaults of the struct.
void SettingsSectionModel::changeMetadata(const std::function<void(MetadataChange &)> &fill, bool showsFailure)
{
    MetadataChange metadata;
    fill(metadata);
    change([&](SettingsController &controller) { return controller.setMetadata(metadata); }, showsFailure);
}

// Appearance

AppearanceSettingsModel::AppearanceSettingsModel(SettingsScreenModel &screen) : SettingsSectionModel(screen)
{
    // The labels follow the interface language and the region, both of which a change may bring.
    connect(this, &SettingsSectionModel::changed, this, &AppearanceSettingsModel::updateOptions);
    // Fills the lists before the first change arrives. This reads the screen's state and region
    // currency during construction, so the screen must have both ready before it creates this
    // section.
    updateOptions();
}

QString AppearanceSettingsModel::themeMode() const
{
    return themeModeName(state().themeMode);
}

QString AppearanceSettingsModel::language() const
{
    return state().language.value_or(QString());
}

QString AppearanceSettingsModel::languageLabel() const
{
    // An unset language is passed on as no value, together with the system's UI languages, so that
    // the label can be worked out for the system choice too.
    return settings_choices::languageLabel(currentL10n(), state().language, QLocale::system().uiLanguages());
}

QString AppearanceSettingsModel::currency() const
{
    return state().currency.value_or(QString());
}

QString AppearanceSettingsModel::regionCurrency() const
{
    // The qualifier is required: this method hides the one of the base class, and an unqualified
    // call would call itself without end.
    return SettingsSectionModel::regionCurrency();
}

QString AppearanceSettingsModel::currencyLabel() const
{
    // A chosen currency is shown by its name in the interface's locale. Without one, the text for
    // the region's choice is built around the region's currency.
    const auto &chosen = state().currency;
    return chosen ? settings_choices::currencyName(*chosen, currentL10n().localeName())
                  : currentL10n().settingsCurrencyRegion(regionCurrency());
}

void AppearanceSettingsModel::updateOptions()
{
    const AppLocalizations &l10n = currentL10n();
    // No value is passed here whatever language is chosen now, because this row stands for the
    // system choice. With five supported languages the list has six rows.
    QList<ChoiceRow> languages{
        {{}, settings_choices::languageLabel(l10n, std::nullopt, QLocale::system().uiLanguages())}};
    for (const QString &code : supportedSettingLanguages())
        languages.append({code, settings_choices::languageName(code)});
    _languageOptions.show(languages);

    QList<ChoiceRow> currencies{{{}, l10n.settingsCurrencyRegion(regionCurrency())}};
    // The names depend on the interface's locale, so a change of language alters these rows even
    // if the currencies stay the same.
    for (const QString &code : supportedCurrencies())
        currencies.append({code, settings_choices::currencyName(code, l10n.localeName())});
    _currencyOptions.show(currencies);
}

void AppearanceSettingsModel::setThemeMode(const QString &mode)
{
    change([&](SettingsController &controller) { return controller.setThemeMode(parseThemeMode(mode)); });
}

void AppearanceSettingsModel::setLanguage(const QString &code)
{
    change([&](SettingsController &controller) { return controller.setLanguage(noneIfEmpty(code)); });
}

void AppearanceSettingsModel::setCurrency(const QString &code)
{
    change([&](SettingsController &controller) { return controller.setCurrency(noneIfEmpty(code)); });
}

// Sync

SyncSettingsModel::SyncSettingsModel(SettingsScreenModel &screen) : SettingsSectionModel(screen) {}

QString SyncSettingsModel::deviceName() const
{
    // A chosen name wins over the one from the environment. With neither a chosen name nor an
    // environment the result is empty.
    const QString &chosen = state().deviceName;
    if (!chosen.isEmpty() || !environment())
        return chosen;
    return environment()->deviceName;
}

bool SyncSettingsModel::syncConfigured() const
{
    return state().syncConfigured();
}

QString SyncSettingsModel::syncModeLabel() const
{
    // The namespace is spelled out because the method of the same name hides the free function
    // inside this class.
    return quorvale::syncModeLabel(state().syncMode);
}

void SyncSettingsModel::setDeviceName(const QString &answer)
{
    // The input "  Attic " is passed on as "Attic", while "   " starts no change and so keeps the
    // present name.
    if (!answer.trimmed().isEmpty())
        change([&](SettingsController &controller) { return controller.setDeviceName(answer.trimmed()); });
}

// Metadata

MetadataSettingsModel::MetadataSettingsModel(SettingsScreenModel &screen) : SettingsSectionModel(screen) {}

bool MetadataSettingsModel::useMusicBrainz() const
{
    return state().useMusicBrainz;
}

bool MetadataSettingsModel::musicBrainzLoggedIn() const
{
    return state().musicBrainzLoggedIn();
}

QString MetadataSettingsModel::musicBrainzUser() const
{
    // The placeholder stands in whenever no user name is stored; the login state is not looked at
    // here.
    return state().musicBrainzUser.value_or(QStringLiteral("?"));
}

bool MetadataSettingsModel::hasDiscogs() const
{
    return state().hasDiscogs();
}

bool MetadataSettingsModel::hasDiscogsUsername() const
{
    // A missing username and a stored empty one count alike, as discogsUsername() returns "" for
    // both.
    return !discogsUsername().isEmpty();
}

QString MetadataSettingsModel::discogsUsername() const
{
    return state().discogsUsername.value_or(QString());
}

bool MetadataSettingsModel::downloadCovers() const
{
    return state().downloadCovers;
}

QString MetadataSettingsModel::contact() const
{
    return state().contact;
}

QString MetadataSettingsModel::supportAddress()
{
    return BuildInfo::supportAddress;
}

void MetadataSettingsModel::setUseMusicBrainz(bool on)
{
    changeMetadata([&](MetadataChange &c) { c.useMusicBrainz = on; });
}

void MetadataSettingsModel::setDiscogsToken(const QString &answer)
{
    // Blank input is ignored, so removing the token takes clearDiscogsToken(). Both token changes
    // ask for failures to be shown, unlike the other setters of this section.
    if (!answer.trimmed().isEmpty())
        changeMetadata([&](MetadataChange &c) { c.discogsToken = answer.trimmed(); }, true);
}

void MetadataSettingsModel::clearDiscogsToken()
{
    changeMetadata([&](MetadataChange &c) { c.clearDiscogsToken = true; }, true);
}

void MetadataSettingsModel::setDiscogsUsername(const QString &answer)
{
    // Unlike the token, an empty answer is passed on, which is how the username is removed.
    changeMetadata([&](MetadataChange &c) { c.discogsUsername = answer.trimmed(); });
}

void MetadataSettingsModel::setDownloadCovers(bool on)
{
    changeMetadata([&](MetadataChange &c) { c.downloadCovers = on; });
}

void MetadataSettingsModel::setContact(const QString &answer)
{
    changeMetadata([&](MetadataChange &c) { c.contact = answer.trimmed(); });
}

// Streaming

StreamingSettingsModel::StreamingSettingsModel(SettingsScreenModel &screen) : SettingsSectionModel(screen)
{
    connect(this, &SettingsSectionModel::changed, this, &StreamingSettingsModel::updateOptions);
    // As in the appearance section, this reads the screen's state during construction, so that
    // state must be ready by then.
    updateOptions();
}

void StreamingSettingsModel::updateOptions()
{
    // Goes through all services rather than the chosen ones, so the rows keep their order when a
    // choice is switched and only the chosen flag differs.
    const auto &chosen = state().streamingServices;
    QList<StreamingOption> options;
    for (StreamingService service : streaming_service::all())
        options.append({streaming_service::name(service), streaming_service::label(service), chosen.contains(service)});
    _options.setRows(options);
}

QStringList StreamingSettingsModel::services() const
{
    QStringList names;
    for (StreamingService service : state().streamingServices)
        names << streaming_service::name(service);
    return names;
}

// Looks the service up by its stored name. A name that matches no service starts no change.
void StreamingSettingsModel::setService(const QString &name, bool on)
{
    for (StreamingService service : streaming_service::all()) {
        if (streaming_service::name(service) == name)
            change([&](SettingsController &controller) { return controller.setStreamingService(service, on); });
    }
}

// About

AboutSettingsModel::AboutSettingsModel(SettingsScreenModel &screen) : SettingsSectionModel(screen) {}

QString AboutSettingsModel::versionTitle()
{
    return BuildInfo::productName + QLatin1Char(' ') + BuildInfo::displayVersion();
}

QString AboutSettingsModel::subtitle() const
{
    const AppLocalizations &l10n = currentL10n();
    // Without an environment the device part is still present, built from an empty id, so the line
    // keeps its three parts.
    return QStringList{distributionChannelLabel(buildDistributionChannel(), l10n), BuildInfo::revision(),
                       l10n.settingsDeviceId(environment() ? environment()->deviceId : QString())}
        .join(QStringLiteral(" · "));
}

QString AboutSettingsModel::privacyPolicyUrl()
{
    return QStringLiteral("https://quorvale.app/privacy");
}

} // namespace quorvale
