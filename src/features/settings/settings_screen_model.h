#pragma once

#include "app/startup/app_bound_model.h"
#include "features/settings/settings_section_models.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

class SettingsController;
struct AppEnvironment;
struct AppSettingsState;

// What the settings screen shows, read from the running application's settings and environment,
// and the changes it asks for, handed to the settings controller. Each section the screen builds
// itself has a model of its own; they hold no settings either: every change republishes the
// controller's state and their properties follow.
//
// QML: SettingsScreenModel { app: App }, its sections as `model.appearance`, `model.metadata` and
// so on. Without a started application they show the defaults and change nothing.
class SettingsScreenModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(quorvale::AppearanceSettingsModel *appearance READ appearance CONSTANT)
    Q_PROPERTY(quorvale::SyncSettingsModel *sync READ sync CONSTANT)
    Q_PROPERTY(quorvale::MetadataSettingsModel *metadata READ metadata CONSTANT)
    Q_PROPERTY(quorvale::StreamingSettingsModel *streaming READ streaming CONSTANT)
    Q_PROPERTY(quorvale::AboutSettingsModel *about READ about CONSTANT)

public:
    explicit SettingsScreenModel(QObject *parent = nullptr);
    ~SettingsScreenModel() override;

    bool available() const { return _controller != nullptr; }
    AppearanceSettingsModel *appearance() { return &_appearance; }
    SyncSettingsModel *sync() { return &_sync; }
    MetadataSettingsModel *metadata() { return &_metadata; }
    StreamingSettingsModel *streaming() { return &_streaming; }
    AboutSettingsModel *about() { return &_about; }

    // Reads everything shown again (after a restore changed the device's id).
    Q_INVOKABLE void refresh() { emit changed(); }

signals:
    // A change of a secret could not be saved; the text says why.
    void failed(const QString &message);

private:
    friend class SettingsSectionModel;

    void bind() override;
    const AppSettingsState &state() const;
    // Runs a change; `showsFailure` passes its error on to `failed` (secrets), other failures
    // are only logged, as the settings screen reports none of them.
    void run(QCoro::Task<void> task, bool showsFailure = false);

    QPointer<SettingsController> _controller;
    std::shared_ptr<const AppEnvironment> _environment;
    QString _regionCurrency;
    QMetaObject::Connection _stateConnection;
    AppearanceSettingsModel _appearance{*this};
    SyncSettingsModel _sync{*this};
    MetadataSettingsModel _metadata{*this};
    StreamingSettingsModel _streaming{*this};
    AboutSettingsModel _about{*this};
};

} // namespace quorvale
