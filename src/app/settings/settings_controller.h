#pragma once

#include "app/settings/app_settings_state.h"
#include "core/serial_queue.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

class AppDatabase;
class SecretStore;
class SyncedPreferences;

// Arguments of SettingsController::setSync: all seven sync fields at once.
struct SyncSettings {
    bool autoSync = true;
    std::optional<QString> folderBookmark;
    QString folderPath;
    SyncMode mode = SyncMode::off;
    std::optional<QString> webdavPassword;
    QString webdavUrl;
    QString webdavUser;
};

// Arguments of SettingsController::setMetadata; only what is given is changed.
struct MetadataChange {
    std::optional<QString> contact;
    std::optional<QString> discogsToken;
    bool clearDiscogsToken = false;
    std::optional<QString> discogsUsername;
    std::optional<bool> downloadCovers;
    std::optional<bool> useMusicBrainz;
};

// The only writer of the settings. Reads the three stores once, publishes one AppSettingsState,
// and replaces it through its setters and when synchronised preferences change under it.
//
// Setters run one at a time in call order, each starting from the state its predecessor
// published, so two quick changes both survive. A setter's task ends when its keys are written
// and the new state is published; a failed write fails it and leaves the previous state.
class SettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through the application's providers")
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY stateChanged)
    Q_PROPERTY(QString themeMode READ themeModeName NOTIFY stateChanged)
    Q_PROPERTY(QString language READ languageCode NOTIFY stateChanged)
    Q_PROPERTY(QString currency READ currencyCode NOTIFY stateChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY stateChanged)

public:
    SettingsController(std::shared_ptr<AppDatabase> database, std::shared_ptr<SyncedPreferences> synced,
                       std::shared_ptr<SecretStore> secrets, QString environmentDeviceName,
                       QObject *parent = nullptr);
    ~SettingsController() override;

    // Reads the stores and starts following synchronised changes. Setters called meanwhile wait.
    QCoro::Task<void> load();

    // The loaded state, else the default one.
    std::shared_ptr<const AppSettingsState> state() const { return _state; }
    bool isLoaded() const { return _loaded; }

    QCoro::Task<void> setThemeMode(ThemeMode mode);
    QCoro::Task<void> setLanguage(std::optional<QString> code);
    QCoro::Task<void> setCurrency(std::optional<QString> code);
    QCoro::Task<void> setDeviceName(QString name);
    QCoro::Task<void> setPreferredMedia(QString media);
    QCoro::Task<void> setSync(SyncSettings sync);
    QCoro::Task<void> setMetadata(MetadataChange change);
    QCoro::Task<void> setUpload(std::optional<bool> discogsCollection, std::optional<bool> discogsWants);
    QCoro::Task<void> setMusicBrainzApp(QString clientId, QString clientSecret);
    QCoro::Task<void> setMusicBrainzLogin(std::optional<QString> refreshToken = std::nullopt,
                                          std::optional<QString> user = std::nullopt);
    QCoro::Task<void> setMusicBrainzRefreshToken(std::optional<QString> token);
    QCoro::Task<void> setMusicBrainzCollection(std::optional<QString> id, QString name);
    QCoro::Task<void> setStreamingService(StreamingService service, bool on);

    // For QML: fire and forget; failures arrive as saveFailed.
    Q_INVOKABLE void changeCurrency(const QString &code);

signals:
    void stateChanged();
    void saveFailed(const QString &message);

private:
    struct Change {
        AppSettingsState next;
        QStringList keys;
    };
    using Step = std::function<std::optional<Change>(const AppSettingsState &)>;

    QCoro::Task<void> change(Step step);
    QCoro::Task<void> save(Change change);
    QCoro::Task<void> readAll();
    void followRemoteChanges();
    QCoro::Task<void> applyRemoteChanges();
    void publish(AppSettingsState next);
    void report(QCoro::Task<void> task);
    static std::optional<Change> signOut(const AppSettingsState &current);

    QString themeModeName() const;
    QString languageCode() const { return _state->language.value_or(QString()); }
    QString currencyCode() const { return _state->currency.value_or(QString()); }
    QString deviceName() const { return _state->deviceName; }

    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<SyncedPreferences> _synced;
    std::shared_ptr<SecretStore> _secrets;
    QString _environmentDeviceName;
    std::shared_ptr<const AppSettingsState> _state;
    bool _loaded = false;
    SerialQueue _queue;
    QMetaObject::Connection _watch;
};

} // namespace quorvale
