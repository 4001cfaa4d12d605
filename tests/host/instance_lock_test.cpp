// One running application per data folder, tried with the real executable started twice.
#include "host/instance_lock.h"
#include "support/test_folder.h"

#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace quorvale;
using namespace quorvale::test;

namespace {

constexpr int kStartMs = 60000; // the application starting on a busy machine

// The application started on a data folder of the test's own, its error output collected.
class Application {
public:
    explicit Application(const TestFolder &home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.file(QStringLiteral("cache")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No session bus: the keychain answers at once instead of waiting for one.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/quorvale-test-bus"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quorvale.startup.info=true"));
        _process.setProcessEnvironment(environment);
        QObject::connect(&_process, &QProcess::readyReadStandardError, [this] { _errors += _process.readAllStandardError(); });
        _process.start(QStringLiteral(QUORVALE_EXECUTABLE), {});
    }
    ~Application()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(kStartMs);
        }
    }

    QProcess &process() { return _process; }
    qint64 pid() const { return _process.processId(); }
    bool running() const { return _process.state() == QProcess::Running; }
    bool said(const char *text)
    {
        return QTest::qWaitFor([&] { return _errors.contains(text); }, kStartMs);
    }
    QByteArray errors() const { return _errors; }

private:
    QProcess _process;
    QByteArray _errors;
};

struct DataFolder {
    TestFolder home;
    QString database = home.file(QStringLiteral("data/quorvale/quorvale.sqlite"));
    QString lockPath = database + QStringLiteral(".lock");

    // Waits until the lock file names this process as its holder.
    bool heldBy(qint64 pid)
    {
        return QTest::qWaitFor(
            [&] {
                QLockFile lock(lockPath);
                qint64 holder = 0;
                QString host, application;
                return lock.getLockInfo(&holder, &host, &application) && holder == pid;
            },
            kStartMs);
    }
};

} // namespace

TEST(InstanceLock, ASecondStartOnTheSameFolderRaisesTheFirstWindowAndEnds)
{
    DataFolder folder;
    Application first(folder.home);
    ASSERT_TRUE(folder.heldBy(first.pid())) << first.errors().constData();

    Application second(folder.home);
    ASSERT_TRUE(second.process().waitForFinished(kStartMs));
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_TRUE(second.said("its window was brought to the front")) << second.errors().constData();

    EXPECT_TRUE(first.said("Another start asked for this window")) << first.errors().constData();
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(folder.heldBy(first.pid()));

    // Another data folder is another collection: it starts beside the first.
    DataFolder elsewhere;
    Application third(elsewhere.home);
    EXPECT_TRUE(elsewhere.heldBy(third.pid())) << third.errors().constData();
    EXPECT_TRUE(first.running());
}

TEST(InstanceLock, TheLockOfAKilledProcessIsTakenOver)
{
    DataFolder folder;
    {
        Application crashed(folder.home);
        ASSERT_TRUE(folder.heldBy(crashed.pid())) << crashed.errors().constData();
        crashed.process().kill(); // SIGKILL: nothing is cleaned up
        ASSERT_TRUE(crashed.process().waitForFinished(kStartMs));
    }
    ASSERT_TRUE(QFileInfo::exists(folder.lockPath));

    Application next(folder.home);
    ASSERT_TRUE(folder.heldBy(next.pid())) << next.errors().constData();
    EXPECT_TRUE(next.running());
    // The socket the killed process left behind was replaced: later starts reach the new window.
    EXPECT_TRUE(host::InstanceLock(folder.database).activateRunning(kStartMs));
    EXPECT_TRUE(next.said("Another start asked for this window")) << next.errors().constData();
}
