#pragma once

#include "app/components/record_list_model.h"
#include "app/startup/app_bound_model.h"
#include "services/metadata/musicbrainz_account.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

class SettingsController;
struct AppSettingsState;

// The MusicBrainz account screen: registering the application once, signing in through the web
// flow, choosing the collection that receives the owned releases, and signing out. Follows the
// stored settings; keeps only the loaded collections, whether an action runs and its error.
//
// QML: MusicBrainzAccountModel { app: App }.
class MusicBrainzAccountModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loggedIn READ loggedIn NOTIFY changed)
    Q_PROPERTY(QString userText READ userText NOTIFY changed)
    // The stored application, for the text fields when they are first shown.
    Q_PROPERTY(QString storedClientId READ storedClientId NOTIFY changed)
    Q_PROPERTY(QString storedClientSecret READ storedClientSecret NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // "loading" (a bar), "choice" (the drop-down) or "none" (no release collection yet).
    Q_PROPERTY(QString collectionView READ collectionView NOTIFY changed)
    // [{value, label}] of the drop-down; "" is "None".
    Q_PROPERTY(quorvale::RecordListModel *collectionOptions READ collectionOptions CONSTANT)
    Q_PROPERTY(int collectionIndex READ collectionIndex NOTIFY changed)
    Q_PROPERTY(QString redirectUri READ redirectUri CONSTANT)

public:
    explicit MusicBrainzAccountModel(QObject *parent = nullptr);
    ~MusicBrainzAccountModel() override;

    bool loggedIn() const;
    QString userText() const;
    QString storedClientId() const;
    QString storedClientSecret() const;
    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    QString collectionView() const;
    RecordListModel *collectionOptions() const { return _collectionOptions; }
    int collectionIndex() const;
    static QString redirectUri();

    // Whether the sign-in button may be pressed for these texts.
    Q_INVOKABLE bool canSignIn(const QString &clientId, const QString &clientSecret) const;
    Q_INVOKABLE void signIn(const QString &clientId, const QString &clientSecret);
    Q_INVOKABLE void loadCollections();
    // The drop-down's value; "" chooses none.
    Q_INVOKABLE void choose(const QString &value);
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void copyCallback();
    Q_INVOKABLE void openApplications();

    // The page for registering an application.
    static QUrl applicationsPage();

signals:
    // A short confirmation for the snack bar.
    void message(const QString &text);

private:
    void refreshCollectionOptions();
    using Action = std::function<QCoro::Task<void>()>;

    void bind() override;
    const AppSettingsState &settings() const;
    SettingsController *controller() const;
    QCoro::Task<void> guard(Action action);
    QCoro::Task<void> login(QString clientId, QString clientSecret);
    QCoro::Task<void> saveApp(QString clientId, QString clientSecret);
    QCoro::Task<void> loadCollectionsOf(std::shared_ptr<MusicBrainzAccount> account, std::optional<QString> user);
    QCoro::Task<void> chooseCollection(std::optional<MusicBrainzCollection> collection);
    QCoro::Task<void> leave();
    void setBusy(bool busy);

    QMetaObject::Connection _settingsConnection;
    std::optional<QList<MusicBrainzCollection>> _collections;
    RecordListModel *_collectionOptions;
    bool _busy = false;
    bool _loadedOnce = false;
    std::optional<QString> _error;
};

} // namespace quorvale
