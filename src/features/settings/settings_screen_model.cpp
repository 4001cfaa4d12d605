/*
 * Connects the settings sections to the running application: bind() picks up its controller and
 * environment, state() supplies the values and run() carries out the changes.
 */
#include "features/settings/settings_screen_model.h"

#include "app/providers/app_providers.h"
#include "app/settings/app_settings_state.h"
#include "app/settings/region_currency.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_environment.h"
#include "core/failure_log.h"
#include "core/failure_text.h"
#include "core/log_categories.h"

#include <QtDebug>

namespace quorvale {
SettingsScreenModel::SettingsScreenModel(QObject *parent) : AppBoundModel(parent) {}

SettingsScreenModel::~SettingsScreenModel() = default;

void SettingsScreenModel::bind()
{
    // The old controller is dropped first, so that after a rebind its changes no longer reach this
    // model.
    disconnect(_stateConnection);
    Providers *running = providers();
    _controller = running ? running->read(settingsProvider).get() : nullptr;
    _environment = running ? running->read(environmentProvider) : nullptr;
    // Without an application the currency is worked out from the device's region.
    _regionCurrency = running ? *running->read(regionCurrencyProvider) : currencyForRegion(deviceRegion());
    if (_controller)
        _stateConnection = connect(_controller, &SettingsController::stateChanged, this, &SettingsScreenModel::changed);
    emit changed();
}

const AppSettingsState &SettingsScreenModel::state() const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const AppSettingsState defaults;
    return _controller ? *_controller->state() : defaults;
}

void SettingsScreenModel::run(QCoro::Task<void> task, bool showsFailure)
{
    // The model and task are parameters, not captures, so they survive in the coroutine frame. A
    // save outlives the model; its failure is then only logged.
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

} // namespace quorvale
