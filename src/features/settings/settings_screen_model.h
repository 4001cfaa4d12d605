#pragma once

#include "app/startup/app_bound_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace quorvale {

class AppStartup;
class SettingsController;
struct AppEnvironment;
struct AppSettingsState;
struct MetadataChange;

// What the settings screen shows, read from the running application's settings and environment,
// and the changes it asks for, handed to the settings controller. Holds no settings of its own:
// every change republishes the controller's state and the properties follow.
//
// QML: SettingsScreenModel { app: App }. Without a started application it shows the defaults
// and changes nothing.
class SettingsScreenModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY changed)
    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString regionCurrency READ regionCurrency NOTIFY changed)
    Q_PROPERTY(QString currencyLabel READ currencyLabel NOTIFY changed)
    Q_PROPERTY(QVariantList currencyOptions READ currencyOptions NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(bool syncConfigured READ syncConfigured NOTIFY changed)
    Q_PROPERTY(QString syncModeLabel READ syncModeLabel NOTIFY changed)
    Q_PROPERTY(bool useMusicBrainz READ useMusicBrainz NOTIFY changed)
    Q_PROPERTY(bool musicBrainzLoggedIn READ musicBrainzLoggedIn NOTIFY changed)
    Q_PROPERTY(QString musicBrainzUser READ musicBrainzUser NOTIFY changed)
    Q_PROPERTY(bool hasDiscogs READ hasDiscogs NOTIFY changed)
    Q_PROPERTY(bool hasDiscogsUsername READ hasDiscogsUsername NOTIFY changed)
    Q_PROPERTY(QString discogsUsername READ discogsUsername NOTIFY changed)
    Q_PROPERTY(bool downloadCovers READ downloadCovers NOTIFY changed)
    Q_PROPERTY(QString contact READ contact NOTIFY changed)
    Q_PROPERTY(QStringList streamingServices READ streamingServices NOTIFY changed)
    Q_PROPERTY(QVariantList streamingOptions READ streamingOptions CONSTANT)
    Q_PROPERTY(QString versionTitle READ versionTitle CONSTANT)
    Q_PROPERTY(QString aboutSubtitle READ aboutSubtitle NOTIFY changed)
    Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)
    Q_PROPERTY(QString privacyPolicyUrl READ privacyPolicyUrl CONSTANT)

public:
    explicit SettingsScreenModel(QObject *parent = nullptr);
    ~SettingsScreenModel() override;

    bool available() const { return _controller != nullptr; }
    QString themeMode() const;
    QString language() const;
    QString languageLabel() const;
    // [{code, label}], the system choice first with the code "".
    QVariantList languageOptions() const;
    QString currency() const;
    QString regionCurrency() const;
    QString currencyLabel() const;
    // [{code, label}], the region choice first with the code "".
    QVariantList currencyOptions() const;
    QString deviceName() const;
    bool syncConfigured() const;
    QString syncModeLabel() const;
    bool useMusicBrainz() const;
    bool musicBrainzLoggedIn() const;
    QString musicBrainzUser() const;
    bool hasDiscogs() const;
    bool hasDiscogsUsername() const;
    QString discogsUsername() const;
    bool downloadCovers() const;
    QString contact() const;
    QStringList streamingServices() const;
    // [{name, label}] in the fixed order.
    static QVariantList streamingOptions();
    static QString versionTitle();
    QString aboutSubtitle() const;
    static QString supportAddress();
    static QString privacyPolicyUrl();

    Q_INVOKABLE void setThemeMode(const QString &mode);
    // "" chooses the system language / the region's currency.
    Q_INVOKABLE void setLanguage(const QString &code);
    Q_INVOKABLE void setCurrency(const QString &code);
    // An answer that is empty after trimming changes nothing.
    Q_INVOKABLE void setDeviceName(const QString &answer);
    Q_INVOKABLE void setUseMusicBrainz(bool on);
    // Trimmed; an empty answer keeps the stored token.
    Q_INVOKABLE void setDiscogsToken(const QString &answer);
    Q_INVOKABLE void clearDiscogsToken();
    // Trimmed; an empty answer stores an empty name.
    Q_INVOKABLE void setDiscogsUsername(const QString &answer);
    Q_INVOKABLE void setDownloadCovers(bool on);
    Q_INVOKABLE void setContact(const QString &answer);
    Q_INVOKABLE void setStreamingService(const QString &name, bool on);
    // Reads everything shown again (after a restore changed the device's id).
    Q_INVOKABLE void refresh() { emit changed(); }

signals:
    // A change of a secret could not be saved; the text says why.
    void failed(const QString &message);

private:
    void bind() override;
    const AppSettingsState &state() const;
    // Runs a change; `showsFailure` passes its error on to `failed` (secrets), other failures
    // are only logged, as the settings screen reports none of them.
    void run(QCoro::Task<void> task, bool showsFailure = false);
    void changeMetadata(const std::function<void(MetadataChange &)> &fill, bool showsFailure = false);

    QPointer<SettingsController> _controller;
    std::shared_ptr<const AppEnvironment> _environment;
    QString _regionCurrency;
    QMetaObject::Connection _stateConnection;
};

} // namespace quorvale
