#include "app/startup/app_startup.h"

#include "app/components/cover_files_qml.h"
#include "app/platform/file_service.h"
#include "app/platform/url_opener.h"
#include "app/providers/app_providers.h"
#include "app/providers/collection_providers.h"
#include "app/secrets/secret_store.h"
#include "app/settings/settings_controller.h"
#include "core/build_info.h"
#include "l10n/l10n_lookup.h"

#include <QLocale>
#include <QPointer>
#include <QtDebug>

namespace quorvale {
namespace {

std::shared_ptr<SecretStore> &secretsForStarts()
{
    static std::shared_ptr<SecretStore> secrets;
    return secrets;
}

QCoro::Task<std::shared_ptr<AppEnvironment>> platformEnvironment()
{
    AppEnvironment::Options options;
    options.secrets = secretsForStarts();
    return AppEnvironment::initialize(options);
}

} // namespace

void AppStartup::setSecretStoreForStarts(std::shared_ptr<SecretStore> secrets)
{
    secretsForStarts() = std::move(secrets);
}

AppStartup::AppStartup(Initializer initializer, QObject *parent)
    : QObject(parent),
      _initializer(initializer ? std::move(initializer) : Initializer(&platformEnvironment)),
      _urlOpener(std::make_shared<DesktopUrlOpener>())
{
}

AppStartup::~AppStartup() = default;

SettingsController *AppStartup::settings() const
{
    return _providers ? _providers->read(settingsProvider).get() : nullptr;
}

QString AppStartup::supportAddress()
{
    return BuildInfo::supportAddress;
}

void AppStartup::setStatus(Status status, QString error)
{
    _status = status;
    _error = std::move(error);
    emit statusChanged();
}

void AppStartup::start()
{
    if (_status != Status::Starting)
        run();
}

QCoro::Task<void> AppStartup::run()
{
    QPointer<AppStartup> self(this);
    // Texts outside the window (and the error screen) speak the system's language until the
    // settings choose one.
    setCurrentL10n(lookupAppLocalizations(resolveAppLocale(QLocale::system().uiLanguages())));
    const bool retry = _status == Status::Failed;
    // A retry keeps the error screen up while it runs; a running application is taken down first.
    _status = Status::Starting;
    if (!retry)
        emit statusChanged();
    _providers.reset();
    CoverFilesQml::setStore(nullptr);
    try {
        std::shared_ptr<AppEnvironment> environment = co_await _initializer();
        if (!self)
            co_return;
        auto providers = std::make_unique<Providers>();
        providers->overrideWith(environmentProvider, environment);
        providers->overrideWith(urlOpenerProvider, _urlOpener);
        if (_fileService)
            providers->overrideWith(fileServiceProvider, _fileService);
        providers->read(settingsProvider);
        // Kept for the whole run, so the compartment a copy was last placed in is known at once.
        providers->read(lastCompartmentProvider);
        CoverFilesQml::setStore(providers->read(imageStoreProvider));
        _providers = std::move(providers);
        setStatus(Status::Ready);
    } catch (const std::exception &e) {
        qDebug().noquote() << "Quorvale: start failed:" << e.what();
        if (self)
            setStatus(Status::Failed, QString::fromUtf8(e.what()));
    } catch (...) {
        qDebug().noquote() << "Quorvale: start failed: unknown error";
        if (self)
            setStatus(Status::Failed, QStringLiteral("Unknown error"));
    }
}

QUrl AppStartup::reportLink(const QString &error)
{
    const AppLocalizations &l10n = currentL10n();
    const QStringList lines{
        BuildInfo::productName + QLatin1Char(' ') + BuildInfo::displayVersion(),
        BuildInfo::revision(),
        BuildInfo::platform + QLatin1Char(' ') + BuildInfo::systemVersion(),
        l10n.localeName(),
        QString(),
        error,
    };
    const QByteArray subject = QUrl::toPercentEncoding(l10n.settingsFeedbackSubject(BuildInfo::displayVersion()));
    const QByteArray body = QUrl::toPercentEncoding(l10n.settingsFeedbackBody(lines.join(QLatin1Char('\n'))));
    return QUrl::fromEncoded("mailto:" + BuildInfo::supportAddress.toUtf8() + "?subject=" + subject + "&body=" + body,
                             QUrl::StrictMode);
}

void AppStartup::sendReport()
{
    report();
}

QCoro::Task<void> AppStartup::report()
{
    QPointer<AppStartup> self(this);
    const QUrl link = reportLink(_error);
    bool opened = false;
    try {
        opened = co_await _urlOpener->open(link);
    } catch (const std::exception &e) {
        qDebug() << "Quorvale: the mail report could not be opened:" << e.what();
    }
    if (!opened && self && _status == Status::Failed)
        emit reportFailed(currentL10n().settingsFeedbackNoMail(BuildInfo::supportAddress));
}

} // namespace quorvale
