#include "app/startup/app_environment.h"
#include "app/startup/build_info.h"
#include "core/hlc.h"
#include "data/db/app_database.h"

#include "support/await.h"
#include "support/in_memory_secret_store.h"
#include "support/test_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace quorvale;
using test::await;

namespace {

struct Start {
    test::TestFolder folder;
    QString path = folder.file(QStringLiteral("quorvale.sqlite"));

    std::shared_ptr<AppEnvironment> run(std::function<QString()> hostName = [] { return QStringLiteral("turntable"); })
    {
        return await(AppEnvironment::initialize({path, std::make_shared<test::InMemorySecretStore>(), hostName}));
    }
};

} // namespace

TEST(AppEnvironmentTest, FirstStartCreatesTheDatabaseAndADeviceIdThatStays)
{
    Start start;
    QString first;
    {
        auto environment = start.run();
        first = environment->deviceId;
        EXPECT_TRUE(QFileInfo::exists(start.path));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(first).hasMatch()) << first.toStdString();
        EXPECT_EQ(environment->platform, "linux");
        EXPECT_EQ(environment->appVersion, "1.1.2");
        EXPECT_EQ(environment->deviceName, "turntable");
        EXPECT_TRUE(environment->imagesDir.endsWith("/images"));
        EXPECT_EQ(environment->clock->last(), Hlc(0, 0, first));
    }
    auto again = start.run();
    EXPECT_EQ(again->deviceId, first);
}

TEST(AppEnvironmentTest, StoredDeviceIdAndNameWinAndEmptyOnesAreHandled)
{
    struct Case {
        const char *name;
        std::optional<QString> storedId, storedName;
        bool keepsId;
        QString expectedName;
    };
    const Case cases[] = {
        {"any stored id is used", QStringLiteral("Not-Validated"), QStringLiteral("Study"), true, "Study"},
        {"empty id is replaced, empty name kept", QString(), QString(), false, ""},
        {"no name gives the host name", std::nullopt, std::nullopt, false, "turntable"},
    };
    for (const Case &c : cases) {
        Start start;
        {
            auto db = AppDatabase::open(start.path);
            if (c.storedId)
                await(db->setSetting(QStringLiteral("device.id"), *c.storedId));
            if (c.storedName)
                await(db->setSetting(QStringLiteral("device.name"), *c.storedName));
        }
        auto environment = start.run();
        if (c.keepsId)
            EXPECT_EQ(environment->deviceId, *c.storedId) << c.name;
        else
            EXPECT_EQ(environment->deviceId.size(), 16) << c.name;
        EXPECT_EQ(environment->deviceName, c.expectedName) << c.name;
        EXPECT_EQ(await(environment->database->getSetting(QStringLiteral("device.id"))), environment->deviceId) << c.name;
    }
}

TEST(AppEnvironmentTest, HostNameFailureFallsBackToThePlatform)
{
    EXPECT_EQ(AppEnvironment::defaultDeviceName([]() -> QString { throw std::runtime_error("no host"); }), "linux");
    EXPECT_EQ(AppEnvironment::defaultDeviceName([] { return QString(); }), "linux");
}

TEST(AppEnvironmentTest, ClockIsRestoredPastEveryStoredStamp)
{
    Start start;
    const Hlc future(QDateTime::currentMSecsSinceEpoch() + 3'600'000, 7, QStringLiteral("otherdevice00001"));
    {
        auto db = AppDatabase::open(start.path);
        const QStringList stamps{Hlc(1000, 1, QStringLiteral("a")).pack(), future.pack(),
                                 Hlc(future.millis() - 5, 99, QStringLiteral("zzzz")).pack()};
        for (int i = 0; i < stamps.size(); ++i)
            await(db->execute(QStringLiteral("INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq) VALUES ('editions', ?, 'title', ?, 'd', 1)"),
                              {QStringLiteral("row%1").arg(i), stamps[i]}));
    }
    auto environment = start.run();
    const Hlc next = environment->clock->now();
    EXPECT_GT(next, future);
    EXPECT_EQ(next.node(), environment->deviceId);
}

TEST(AppEnvironmentTest, UnusableDatabaseOrMalformedClockFailsTheStart)
{
    Start garbage;
    {
        QFile file(garbage.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    EXPECT_ANY_THROW(garbage.run());

    Start malformed;
    {
        auto db = AppDatabase::open(malformed.path);
        await(db->execute(QStringLiteral("INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq) VALUES ('editions', 'r', 'title', 'garbage', 'd', 1)")));
    }
    EXPECT_ANY_THROW(malformed.run());
}

TEST(AppEnvironmentTest, TemporaryFolderIsPrivateToTheUser)
{
    const QString path = AppEnvironment::privateTempDir();
    QFile::setPermissions(path, QFileDevice::Permissions(0x7777)); // world-open, as another program might leave it
    const QString again = AppEnvironment::privateTempDir();
    EXPECT_EQ(again, path);
    EXPECT_TRUE(again.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    const auto permissions = QFileInfo(again).permissions();
    EXPECT_TRUE(permissions.testFlag(QFileDevice::ReadOwner) && permissions.testFlag(QFileDevice::WriteOwner)
                && permissions.testFlag(QFileDevice::ExeOwner));
    for (auto other : {QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup, QFileDevice::ReadOther,
                       QFileDevice::WriteOther, QFileDevice::ExeOther})
        EXPECT_FALSE(permissions.testFlag(other));
}
