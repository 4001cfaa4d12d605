/*
 * Drives the startup object through failure, retry and restart, and through reporting a failed
 * start by mail. A folder placed where the database file belongs makes a start fail on demand;
 * removing it lets the next run succeed. Status, error text, providers and the cover store have to
 * change together on each run.
 */
#include "app/components/cover_files_qml.h"
#include "app/platform/url_opener.h"
#include "app/providers/app_providers.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_startup.h"
#include "core/build_info.h"
#include "l10n/l10n_lookup.h"
#include "services/images/image_store.h"

#include "support/await.h"
#include "support/in_memory_secret_store.h"
#include "support/test_folder.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace quorvale;
using test::await;

namespace {

// Records each link before answering, so a failed attempt is still counted. The answer can be
// swapped between calls; if it throws, the exception reaches whoever awaits the task.
class FakeOpener : public UrlOpener {
public:
    std::function<bool()> answer = [] { return true; };
    QList<QUrl> opened;

    QCoro::Task<bool> open(QUrl url) override
    {
        opened << url;
        co_return answer();
    }
};

struct Fixture {
    test::TestFolder folder;
    QString path = folder.file(QStringLiteral("quorvale.sqlite"));
    // The callback runs on each start and reads the path through the captured pointer, so retries
    // use the same path and the fixture must not be copied or moved.
    AppStartup startup{[this]() {
        return AppEnvironment::initialize({path, std::make_shared<test::InMemorySecretStore>(), {}});
    }};
};

} // namespace

TEST(AppStartupTest, FailedStartShowsTheErrorAndRetryStartsAfresh)
{
    Fixture f;
    QDir().mkpath(f.path); // a folder where the database belongs
    await(f.startup.run());
    EXPECT_EQ(f.startup.status(), AppStartup::Status::Failed);
    EXPECT_FALSE(f.startup.error().isEmpty());
    EXPECT_EQ(f.startup.providers(), nullptr);
    EXPECT_EQ(CoverFilesQml::store(), nullptr);

    QDir(f.path).removeRecursively();
    await(f.startup.run());
    ASSERT_EQ(f.startup.status(), AppStartup::Status::Ready);
    ASSERT_NE(f.startup.providers(), nullptr);
    EXPECT_NE(f.startup.settings(), nullptr);
    // Covers show the files of the running container's image store.
    EXPECT_EQ(CoverFilesQml::store(), f.startup.providers()->read(imageStoreProvider));

    QEventLoop loop;
    // Ready does not mean the settings have loaded. Checking first matters: if the signal had
    // already fired, the loop would wait forever. Waiting also keeps the files from being deleted
    // under a running load.
    if (!f.startup.settings()->isLoaded()) {
        QObject::connect(f.startup.settings(), &SettingsController::stateChanged, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A start while running drops the old connection, so a broken file is noticed again.
    QFile::remove(f.path + "-wal");
    QFile::remove(f.path + "-shm");
    QFile::remove(f.path);
    QDir().mkpath(f.path);
    await(f.startup.run());
    EXPECT_EQ(f.startup.status(), AppStartup::Status::Failed);
    EXPECT_EQ(CoverFilesQml::store(), nullptr);
}

TEST(AppStartupTest, ReportGoesThroughTheUrlOpenerAndFailureShowsTheSupportAddress)
{
    Fixture f;
    QDir().mkpath(f.path);
    auto opener = std::make_shared<FakeOpener>();
    f.startup.setUrlOpener(opener);
    await(f.startup.run());
    ASSERT_EQ(f.startup.status(), AppStartup::Status::Failed);

    QStringList messages;
    QObject::connect(&f.startup, &AppStartup::reportFailed, [&](const QString &m) { messages << m; });
    await(f.startup.report());
    ASSERT_EQ(opener->opened.size(), 1);
    const QUrl link = opener->opened.first();
    EXPECT_EQ(link.scheme(), "mailto");
    EXPECT_EQ(link.path(), BuildInfo::supportAddress);
    const QUrlQuery query(link);
    // The link carries the body percent-encoded, so it is fully decoded before line breaks and
    // spaces can be compared.
    const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
    EXPECT_TRUE(body.contains("Quorvale 1.1.2 (1010202)"));
    // The same system line as the feedback mail of the settings screen.
    EXPECT_TRUE(body.contains("\nlinux " + BuildInfo::systemVersion() + "\n")) << body.toStdString();
    EXPECT_TRUE(body.endsWith(f.startup.error())) << body.toStdString();
    EXPECT_TRUE(query.queryItemValue("subject", QUrl::FullyDecoded).contains("1.1.2 (1010202)"));
    EXPECT_TRUE(messages.isEmpty());

    // An opener that answers false and one that throws must look the same to the user: exactly one
    // message, naming the support address. The list is cleared each round so that the count covers
    // one attempt.
    for (auto answer : std::vector<std::function<bool()>>{[] { return false; }, []() -> bool { throw std::runtime_error("no opener"); }}) {
        opener->answer = answer;
        messages.clear();
        await(f.startup.report());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first(), currentL10n().settingsFeedbackNoMail(BuildInfo::supportAddress));
    }
}
