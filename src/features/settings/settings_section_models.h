#pragma once

#include "app/components/choice_rows.h"
#include "app/components/gadget_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quorvale {

class SettingsController;
class SettingsScreenModel;
struct AppEnvironment;
struct AppSettingsState;
struct MetadataChange;

// A section of the settings screen; its properties follow the screen model's `changed`. Every
// section reads and changes the settings through the screen it belongs to, by these alone.
class SettingsSectionModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

signals:
    void changed();

protected:
    explicit SettingsSectionModel(SettingsScreenModel &screen);

    // The defaults without a started application.
    const AppSettingsState &state() const;
    // Null without a started application.
    const AppEnvironment *environment() const;
    QString regionCurrency() const;
    // Runs the change the controller gives; nothing without a started application.
    void change(const std::function<QCoro::Task<void>(SettingsController &)> &start, bool showsFailure = false);
    void changeMetadata(const std::function<void(MetadataChange &)> &fill, bool showsFailure = false);

private:
    SettingsScreenModel &_screen;
};

// Theme, language and currency.
class AppearanceSettingsModel : public quorvale::SettingsSectionModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the settings screen's model")
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY changed)
    Q_PROPERTY(quorvale::ChoiceRows *languageOptions READ languageOptions CONSTANT)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString regionCurrency READ regionCurrency NOTIFY changed)
    Q_PROPERTY(QString currencyLabel READ currencyLabel NOTIFY changed)
    Q_PROPERTY(quorvale::ChoiceRows *currencyOptions READ currencyOptions CONSTANT)

public:
    explicit AppearanceSettingsModel(SettingsScreenModel &screen);

    QString themeMode() const;
    QString language() const;
    QString languageLabel() const;
    // The system choice first, with the value ""; the others by their codes.
    ChoiceRows *languageOptions() { return &_languageOptions; }
    QString currency() const;
    QString regionCurrency() const;
    QString currencyLabel() const;
    // The region's choice first, with the value ""; the others by their codes.
    ChoiceRows *currencyOptions() { return &_currencyOptions; }

    Q_INVOKABLE void setThemeMode(const QString &mode);
    // "" chooses the system language / the region's currency.
    Q_INVOKABLE void setLanguage(const QString &code);
    Q_INVOKABLE void setCurrency(const QString &code);

private:
    void updateOptions();

    ChoiceRows _languageOptions{this};
    ChoiceRows _currencyOptions{this};
};

// The way to sync and the name of this device.
class SyncSettingsModel : public quorvale::SettingsSectionModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the settings screen's model")
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(bool syncConfigured READ syncConfigured NOTIFY changed)
    Q_PROPERTY(QString syncModeLabel READ syncModeLabel NOTIFY changed)

public:
    explicit SyncSettingsModel(SettingsScreenModel &screen);

    QString deviceName() const;
    bool syncConfigured() const;
    QString syncModeLabel() const;

    // An answer that is empty after trimming changes nothing.
    Q_INVOKABLE void setDeviceName(const QString &answer);
};

// The online catalogues: MusicBrainz, the Discogs token and username, covers, the contact.
class MetadataSettingsModel : public quorvale::SettingsSectionModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the settings screen's model")
    Q_PROPERTY(bool useMusicBrainz READ useMusicBrainz NOTIFY changed)
    Q_PROPERTY(bool musicBrainzLoggedIn READ musicBrainzLoggedIn NOTIFY changed)
    Q_PROPERTY(QString musicBrainzUser READ musicBrainzUser NOTIFY changed)
    Q_PROPERTY(bool hasDiscogs READ hasDiscogs NOTIFY changed)
    Q_PROPERTY(bool hasDiscogsUsername READ hasDiscogsUsername NOTIFY changed)
    Q_PROPERTY(QString discogsUsername READ discogsUsername NOTIFY changed)
    Q_PROPERTY(bool downloadCovers READ downloadCovers NOTIFY changed)
    Q_PROPERTY(QString contact READ contact NOTIFY changed)
    Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)

public:
    explicit MetadataSettingsModel(SettingsScreenModel &screen);

    bool useMusicBrainz() const;
    bool musicBrainzLoggedIn() const;
    QString musicBrainzUser() const;
    bool hasDiscogs() const;
    bool hasDiscogsUsername() const;
    QString discogsUsername() const;
    bool downloadCovers() const;
    QString contact() const;
    // The contact used while none is set.
    static QString supportAddress();

    Q_INVOKABLE void setUseMusicBrainz(bool on);
    // Trimmed; an empty answer keeps the stored token.
    Q_INVOKABLE void setDiscogsToken(const QString &answer);
    Q_INVOKABLE void clearDiscogsToken();
    // Trimmed; an empty answer stores an empty name.
    Q_INVOKABLE void setDiscogsUsername(const QString &answer);
    Q_INVOKABLE void setDownloadCovers(bool on);
    Q_INVOKABLE void setContact(const QString &answer);
};

// A streaming service an album can be opened in: its stored name, its label and whether it is
// chosen.
struct StreamingOption {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool chosen MEMBER chosen)

public:
    QString name;
    QString label;
    bool chosen = false;

    bool operator==(const StreamingOption &) const = default;
};

// The streaming services albums can be opened in.
class StreamingSettingsModel : public quorvale::SettingsSectionModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the settings screen's model")
    Q_PROPERTY(QStringList services READ services NOTIFY changed)
    Q_PROPERTY(quorvale::GadgetListModel *options READ options CONSTANT)

public:
    explicit StreamingSettingsModel(SettingsScreenModel &screen);

    // The names of the services chosen.
    QStringList services() const;
    // Every service, in the fixed order.
    GadgetList<StreamingOption> *options() { return &_options; }

    Q_INVOKABLE void setService(const QString &name, bool on);

private:
    void updateOptions();

    GadgetList<StreamingOption> _options{"name", this};
};

// The application's version, its build and this device, and where its policy is published.
class AboutSettingsModel : public quorvale::SettingsSectionModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the settings screen's model")
    Q_PROPERTY(QString versionTitle READ versionTitle CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString privacyPolicyUrl READ privacyPolicyUrl CONSTANT)

public:
    explicit AboutSettingsModel(SettingsScreenModel &screen);

    static QString versionTitle();
    QString subtitle() const;
    static QString privacyPolicyUrl();
};

} // namespace quorvale
