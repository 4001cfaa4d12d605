#pragma once

#include "app/startup/app_environment.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace quorvale {

class FileService;
class Providers;
class SecretStore;
class SettingsController;
class UrlOpener;

// Start-up as the window sees it: builds the environment, hands it to a new provider container,
// or keeps the error for the start-up error screen. QML reaches it as the singleton "App"; the
// running application reaches its services through `providers` (and `settings`).
class AppStartup : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString error READ error NOTIFY statusChanged)
    Q_PROPERTY(quorvale::SettingsController *settings READ settings NOTIFY statusChanged)
    Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)

public:
    enum class Status { Idle, Starting, Ready, Failed };
    Q_ENUM(Status)

    using Initializer = std::function<QCoro::Task<std::shared_ptr<AppEnvironment>>()>;

    // Without an initializer the platform's environment is built.
    explicit AppStartup(Initializer initializer = {}, QObject *parent = nullptr);
    ~AppStartup() override;

    Status status() const { return _status; }
    QString error() const { return _error; }
    Providers *providers() const { return _providers.get(); }
    SettingsController *settings() const;
    static QString supportAddress();

    // The first start and every retry: builds everything anew. Ignored while a start runs.
    Q_INVOKABLE void start();
    QCoro::Task<void> run();

    // Mails the error report through the URL opener; tells `reportFailed` when no mail
    // application took it.
    Q_INVOKABLE void sendReport();
    QCoro::Task<void> report();
    // The mail link of the report for an error text.
    static QUrl reportLink(const QString &error);

    // The secret store that later starts without an initializer use instead of the desktop keychain
    // (tests); empty restores the keychain.
    static void setSecretStoreForStarts(std::shared_ptr<SecretStore> secrets);

    // Replaces the URL opener used by the error screen and by new containers (tests).
    void setUrlOpener(std::shared_ptr<UrlOpener> opener) { _urlOpener = std::move(opener); }
    // Replaces the file dialogs of new containers (tests); none keeps the platform's.
    void setFileService(std::shared_ptr<FileService> files) { _fileService = std::move(files); }

signals:
    void statusChanged();
    void reportFailed(const QString &message);

private:
    void setStatus(Status status, QString error = {});

    Initializer _initializer;
    Status _status = Status::Idle;
    QString _error;
    std::unique_ptr<Providers> _providers;
    std::shared_ptr<UrlOpener> _urlOpener;
    std::shared_ptr<FileService> _fileService;
};

} // namespace quorvale
