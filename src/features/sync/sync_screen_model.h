#pragma once

#include "app/components/choice_rows.h"
#include "app/platform/file_service.h"
#include "app/startup/app_bound_model.h"
#include "data/db/sql_row.h"
#include "features/sync/sync_rows_model.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

class AppDatabase;
class SettingsController;
struct AppSettingsState;

// The sync page's editing and lists: the storage fields as typed (filled from the settings once,
// stored only by Save or a picked folder), the connection test on the unsaved values, and the
// unresolved conflicts, other devices and newest local changes, following the database.
//
// QML: SyncScreenModel { app: App; onMessage: (text, error) => … }.
class SyncScreenModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    // "off", "webdav" or "folder".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY fieldsChanged)
    // In the order off, WebDAV, folder, each by its stored name.
    Q_PROPERTY(quorvale::ChoiceRows *modeOptions READ modeOptions CONSTANT)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY fieldsChanged)
    Q_PROPERTY(QString user READ user WRITE setUser NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    // Typing a folder drops the access a picked one came with.
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY fieldsChanged)
    Q_PROPERTY(bool autoSync READ autoSync WRITE setAutoSync NOTIFY fieldsChanged)
    // The address begins with "http://" in any letter case.
    Q_PROPERTY(bool httpWarning READ httpWarning NOTIFY fieldsChanged)
    Q_PROPERTY(QString folderHint READ folderHint NOTIFY fieldsChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY testingChanged)
    Q_PROPERTY(quorvale::SyncRowsModel *conflicts READ conflicts CONSTANT)
    Q_PROPERTY(quorvale::SyncRowsModel *devices READ devices CONSTANT)
    Q_PROPERTY(quorvale::SyncRowsModel *changes READ changes CONSTANT)
    // The number of the newest change-log entry; 0 without one.
    Q_PROPERTY(double changeTotal READ changeTotal NOTIFY changeTotalChanged)

public:
    static constexpr int shownChanges = 10;

    explicit SyncScreenModel(QObject *parent = nullptr);
    ~SyncScreenModel() override;

    QString mode() const { return _mode; }
    void setMode(const QString &mode);
    ChoiceRows *modeOptions() { return &_modeOptions; }
    QString url() const { return _url; }
    void setUrl(const QString &url);
    QString user() const { return _user; }
    void setUser(const QString &user);
    QString password() const { return _password; }
    void setPassword(const QString &password);
    QString folder() const { return _folder; }
    void setFolder(const QString &folder);
    bool autoSync() const { return _auto; }
    void setAutoSync(bool on);
    bool httpWarning() const;
    QString folderHint() const;
    bool testing() const { return _testing; }
    SyncRowsModel *conflicts() const { return _conflicts; }
    SyncRowsModel *devices() const { return _devices; }
    SyncRowsModel *changes() const { return _changes; }
    // A double for QML, whose linter has no 64-bit integer type; counts stay far below 2^53.
    double changeTotal() const { return static_cast<double>(_changeTotal); }

    Q_INVOKABLE void save();
    Q_INVOKABLE void test();
    Q_INVOKABLE void pickFolder();

    // Replaces the folder panel (tests); an empty picker restores it.
    static void setFolderPicker(PlatformFileService::FolderPicker picker);

signals:
    void fieldsChanged();
    void testingChanged();
    void changeTotalChanged();
    // A result to show: `error` on the error colour.
    void message(const QString &text, bool error);

protected:
    // A restarted application has a new settings controller and database.
    void bind() override;

private:
    void updateModeOptions();
    void fillFromSettings();
    void watchDatabase();
    QCoro::Task<void> saveAndTell();
    QCoro::Task<void> runTest();
    QCoro::Task<void> pickAndSave();
    // The rows of one of the lists; none without a database or when the screen went away meanwhile.
    QCoro::Task<std::optional<SqlRows>> readList(QString sql, QVariantList args = {});
    QCoro::Task<void> loadConflicts();
    QCoro::Task<void> loadDevices();
    QCoro::Task<void> loadChanges();
    AppSettingsState typedSettings() const;

    std::shared_ptr<SettingsController> _settings;
    std::shared_ptr<AppDatabase> _db;
    bool _filled = false;
    QString _mode = QStringLiteral("off");
    QString _url;
    QString _user;
    QString _password;
    QString _folder;
    std::optional<QString> _bookmark;
    bool _auto = true;
    bool _testing = false;
    SyncRowsModel *_conflicts;
    SyncRowsModel *_devices;
    SyncRowsModel *_changes;
    ChoiceRows _modeOptions{this};
    qint64 _changeTotal = 0;
    QList<QMetaObject::Connection> _watches;
};

} // namespace quorvale
