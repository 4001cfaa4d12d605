// A sync run the server refuses: the log says why, and nothing in it gives the password away.
#include "app/providers/sync_providers.h"
#include "app/sync/fake_sync_timers.h"
#include "app/sync/sync_controller.h"
#include "data/sync/sync_test_support.h"
#include "l10n/l10n_lookup.h"
#include "services/images/image_store.h"
#include "support/log_capture.h"
#include "support/webdav_server.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

TEST(SyncFailureLogTest, ARunTheServerRefusesLogsWhyAndNoSecret)
{
    WebDavServer server;
    if (!server.running())
        GTEST_SKIP() << server.problem().toStdString();
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    SyncDevice device{QStringLiteral("aaaaaaaaaaaaaaaa")};
    auto writer = std::shared_ptr<SyncWriter>(device.db, &device.writer);
    SyncController::Dependencies deps;
    deps.job = syncEngineJobs(std::make_shared<QNetworkAccessManager>(), writer,
                              std::make_shared<ImageStore>(device.folder.file(QStringLiteral("images"))),
                              QStringLiteral("Test device"));
    deps.database = device.db;
    deps.writer = writer;
    deps.timers = std::make_shared<FakeSyncTimers>();
    SyncController controller(std::move(deps));

    const QString wrongPassword = QStringLiteral("not-%1").arg(WebDavServer::password);
    AppSettingsState settings;
    settings.syncMode = SyncMode::webdav;
    settings.webdavUrl = server.url();
    settings.webdavUser = WebDavServer::user;
    settings.webdavPassword = wrongPassword;
    settings.autoSync = false;
    controller.build(settings);
    FakeSyncTimers::settle();

    LogCapture log;
    EXPECT_FALSE(await(controller.syncNow()).has_value());
    EXPECT_EQ(controller.status().phase, SyncPhase::error);

    const QStringList runFailed = log.linesOf(QStringLiteral("quorvale.sync"))
                                      .filter(QStringLiteral("quorvale.sync: A sync run failed (sync): "));
    ASSERT_EQ(runFailed.size(), 1) << log.text().toStdString();
    EXPECT_TRUE(runFailed.first().contains(QStringLiteral("Sign-in failed"))) << runFailed.first().toStdString();
    EXPECT_TRUE(runFailed.first().contains(QStringLiteral("HTTP 401"))) << runFailed.first().toStdString();
    const QString text = log.text();
    for (const QString &secret : {wrongPassword, WebDavServer::password,
                                  QString::fromLatin1((WebDavServer::user + u':' + wrongPassword).toUtf8().toBase64())})
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString() << " in\n" << text.toStdString();
}
