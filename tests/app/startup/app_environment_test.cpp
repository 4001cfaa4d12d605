/*
 * Starts the application environment against real database files and checks what a start reads,
 * creates and repairs: the device id and name, the logical clock, the private temporary folder and
 * the image folder. Most tests prepare a file through AppDatabase, close it by leaving a scope,
 * run the start, and then look at the environment it returns. Clock tests store stamps an hour
 * ahead of the wall clock, so a clock that merely followed the time would fail them.
 */
#include "app/startup/app_environment.h"
#include "core/build_info.h"
#include "core/hlc.h"
#include "data/db/app_database.h"

#include "support/await.h"
#include "support/in_memory_secret_store.h"
#include "support/test_files.h"
#include "support/test_folder.h"
#include "support/wait_until.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace quorvale;
using test::await;

namespace {

// One database path that can be started several times, so a second run sees what the first one
// stored. The folder must stay declared before the path, because members are initialised in that
// order and the path is built from the folder. Each run gets a new, empty secret store, so nothing
// kept there carries over.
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
        // The scope releases the first environment before the second start, so the id compared at
        // the end must come from the file and not from a shared object.
        auto environment = start.run();
        first = environment->deviceId;
        EXPECT_TRUE(QFileInfo::exists(start.path));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(first).hasMatch()) << first.toStdString();
        EXPECT_EQ(environment->platform, "linux");
        EXPECT_EQ(environment->appVersion, "1.1.2");
        EXPECT_EQ(environment->deviceName, "turntable");
        EXPECT_TRUE(environment->imagesDir.endsWith("/images"));
        // With no stamps stored the clock starts at zero, and its node is already the new device
        // id.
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
    // An empty optional means no row is written, while a null QString inside an optional writes an
    // empty value. The two differ for the name: an empty stored name is kept, and only a missing
    // one asks for the host name. For the id both lead to a new one.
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
        // The id in use must also be in the database, or a replaced empty id would change again at
        // the next start.
        EXPECT_EQ(await(environment->database->getSetting(QStringLiteral("device.id"))), environment->deviceId) << c.name;
    }
}

TEST(AppEnvironmentTest, HostNameFailureFallsBackToThePlatform)
{
    // A host name lookup that throws and one that returns nothing end the same way, and the
    // exception does not reach the caller.
    EXPECT_EQ(AppEnvironment::defaultDeviceName([]() -> QString { throw std::runtime_error("no host"); }), "linux");
    EXPECT_EQ(AppEnvironment::defaultDeviceName([] { return QString(); }), "linux");
}

TEST(AppEnvironmentTest, ClockIsRestoredPastEveryStoredStamp)
{
    Start start;
    // 3'600'000 ms is one hour ahead, so the next stamp can exceed this one only if the start
    // really read it.
    const Hlc future(QDateTime::currentMSecsSinceEpoch() + 3'600'000, 7, QStringLiteral("otherdevice00001"));
    {
        auto db = AppDatabase::open(start.path);
        // The last stamp is 5 ms earlier but has the larger counter and node; milliseconds are
        // compared first, so the middle one remains the highest.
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

TEST(AppEnvironmentTest, ClockRestoresTheLargestStampByValueWhateverItsTextForm)
{
    const qint64 future = QDateTime::currentMSecsSinceEpoch() + 3'600'000;
    struct Case {
        const char *what;
        QStringList stored;
        Hlc restored; // the clock's last stamp after the start (own node added below)
    };
    // In the first row the largest value is the unpadded one with counter 12, and the clock
    // restores one step past it, to 13. Sorting as text would pick a string starting with 9, since
    // current milliseconds start with 1. The stamp at future - 1 loses despite its counter of
    // 99999. In the second row counter 99999 has no successor, so the step gives future + 1 with
    // counter 0.
    const Case cases[] = {
        {"unpadded, canonical, damaged and refused forms side by side",
         {Hlc(future, 3, QStringLiteral("a")).pack(),
          QString::number(future) + QStringLiteral("-12-b"),         // the largest, unpadded
          QStringLiteral("999999999999-0-c"),                           // the largest text, from 2001
          QStringLiteral("garbage"), QStringLiteral("999999999999999-00000-z"), // no stamps
          QStringLiteral("zzzzzzzzzzzzzzz-zzzzz-q"), // the fixed-width shape, but damaged
          Hlc(future - 1, 99999, QStringLiteral("d")).pack()},
         Hlc(future, 13, QString())},
        {"a stored counter at its largest value carries into the next millisecond",
         {Hlc(future, 99999, QStringLiteral("x")).pack()}, Hlc(future + 1, 0, QString())},
    };
    for (const Case &c : cases) {
        Start start;
        {
            auto db = AppDatabase::open(start.path);
            for (int i = 0; i < c.stored.size(); ++i)
                await(db->execute(QStringLiteral("INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq) VALUES ('editions', ?, 'title', ?, 'd', 1)"),
                                  {QStringLiteral("row%1").arg(i), c.stored.at(i)}));
        }
        auto environment = start.run();
        const QString node = environment->deviceId;
        // The node is filled in here because the start creates the device id, which the table
        // cannot know.
        const Hlc restored(c.restored.millis(), c.restored.counter(), node);
        EXPECT_EQ(environment->clock->last(), restored) << c.what;
        // The first local stamp sorts above every stored one, by value and, against the fixed-width
        // forms, as text.
        const Hlc next = environment->clock->now();
        for (const QString &text : c.stored) {
            if (const std::optional<Hlc> stamp = Hlc::tryParse(text)) {
                EXPECT_GT(next, *stamp) << c.what << " " << text.toStdString();
                // Text order matches value order only for the padded form that pack() writes, so
                // other spellings are compared by value alone.
                if (text == stamp->pack()) {
                    EXPECT_GT(next.pack(), text) << c.what;
                }
            }
        }

        // The highest stamp is kept beside the field clocks, so the next start reads no field clock.
        auto db = environment->database;
        // With the rows gone, only the separately kept stamp can restore the clock. The expected
        // value is the same as after the first start, so neither the now() call above nor the
        // restart itself moves it on.
        await(db->execute(QStringLiteral("DELETE FROM field_clocks")));
        environment.reset();
        EXPECT_EQ(start.run()->clock->last(), restored) << c.what;
    }
}

TEST(AppEnvironmentTest, UnusableDatabaseFailsTheStartButAMalformedClockDoesNot)
{
    Start garbage;
    {
        // SQLite recognises a database by its header, so a file full of "x" cannot be opened as
        // one.
        QFile file(garbage.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    EXPECT_ANY_THROW(garbage.run());

    // A damaged stamp is skipped: the clock restores from the ones that parse.
    Start malformed;
    const Hlc stored(QDateTime::currentMSecsSinceEpoch() + 3'600'000, 2, QStringLiteral("other"));
    {
        auto db = AppDatabase::open(malformed.path);
        // The stamp doubles as the row id, which keeps the three rows distinct.
        for (const QString &stamp : {QStringLiteral("garbage"), stored.pack(), QStringLiteral("zzz-1-x")})
            await(db->execute(QStringLiteral("INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq) VALUES ('editions', ?, 'title', ?, 'd', 1)"),
                              {stamp, stamp}));
        // The separately kept stamp is damaged too, so the start has to fall back to the field
        // clocks to find the valid one.
        await(db->setSetting(QStringLiteral("sync.highestStamp"), QStringLiteral("damaged")));
    }
    auto environment = malformed.run();
    EXPECT_GT(environment->clock->now(), stored);
}

TEST(AppEnvironmentTest, TemporaryFolderIsPrivateToTheUser)
{
    const QString path = AppEnvironment::privateTempDir();
    // 0x7777 sets read, write and execute for owner, user, group and others. The folder already
    // exists at the next call, so permissions applied only on creation would leave it open.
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

TEST(AppEnvironmentTest, DefaultDatabaseLivesInTheApplicationDataFolder)
{
    const QString expected = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                 .filePath(QStringLiteral("quorvale.sqlite"));
    // A file already present would make the later existence check meaningless, so the test stops
    // here in that case.
    ASSERT_FALSE(QFileInfo::exists(expected));
    // The path is left unset, which makes the start choose the default location.
    AppEnvironment::Options options;
    options.secrets = std::make_shared<test::InMemorySecretStore>();
    auto environment = await(AppEnvironment::initialize(options));
    EXPECT_TRUE(QFileInfo::exists(expected));
    EXPECT_EQ(environment->database->filePath(), QFileInfo(expected).absoluteFilePath());
}

TEST(AppEnvironmentTest, AStartRemovesTheTemporaryImageFilesACrashLeft)
{
    const QString hash(64, QLatin1Char('a'));
    const QDir images(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("images")));
    const QString blob = images.filePath("blobs/aa/" + hash + ".jpg");
    // A temporary file sits beside its image and carries the image's full name plus a random part
    // and ".tmp"; the images are grouped by the first two characters of the hash.
    const QString temporary = blob + ".Xy12Zw.tmp";
    for (const QString &path : {blob, temporary})
        ASSERT_TRUE(test::writeFile(path, "bytes"));
    // Left by a crash a while ago: the start removes what was written before it began.
    QFile left(temporary);
    ASSERT_TRUE(left.open(QIODevice::ReadWrite));
    ASSERT_TRUE(left.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
    left.close();
    Start start;
    const auto environment = start.run();
    // The images stay in the application data folder even though this start's database lies in a
    // test folder.
    EXPECT_EQ(environment->imagesDir, images.path());
    // The removal may finish after the start has returned, so the test polls while the environment
    // is still held.
    EXPECT_TRUE(test::waitUntil([&] { return !QFileInfo::exists(temporary); }));
    EXPECT_TRUE(QFileInfo::exists(blob));
}
