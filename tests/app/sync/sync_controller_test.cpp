// The sync controller: when runs happen, what they publish, retries, conflicts.
#include "app/sync/sync_controller.h"

#include "app/sync/fake_sync_timers.h"
#include "data/sync/sync_test_support.h"
#include "l10n/l10n_lookup.h"
#include "services/sync/sync_transport.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QPointer>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

// A run's scripted outcome: a report, or an error to throw.
struct Outcome {
    SyncReport report = {};
    std::exception_ptr error = nullptr;
};

// Stands in for the engine: each run takes the next scripted outcome (a success without one),
// optionally waiting until the test releases it.
class ScriptedRuns : public QObject {
    Q_OBJECT

public:
    QStringList runs;        // the storage address of each run, in order
    QList<Outcome> outcomes; // taken from the front
    qint64 pending = 0;
    int pendingAsked = 0;
    bool hold = false;
    QStringList steps = {QStringLiteral("Connecting")};

    void release() { emit released(); }

signals:
    void released();
};

class ScriptedJob final : public SyncJob {
public:
    ScriptedJob(ScriptedRuns *script, QString target) : _script(script), _target(std::move(target)) {}

    QCoro::Task<SyncReport> sync(StepCallback step) override
    {
        QPointer<ScriptedRuns> script(_script);
        script->runs.append(_target);
        for (const QString &text : script->steps)
            step(text);
        if (script->hold)
            co_await qCoro(script.get(), &ScriptedRuns::released);
        Outcome outcome = script->outcomes.isEmpty() ? Outcome{} : script->outcomes.takeFirst();
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        co_return outcome.report;
    }
    QCoro::Task<qint64> pendingChanges() override
    {
        ++_script->pendingAsked;
        co_return qint64(_script->pending);
    }

private:
    ScriptedRuns *_script;
    QString _target;
};

AppSettingsState webdav(QString url, bool autoSync = true)
{
    AppSettingsState s;
    s.syncMode = SyncMode::webdav;
    s.webdavUrl = std::move(url);
    s.autoSync = autoSync;
    return s;
}

template<typename E>
Outcome failing(E error)
{
    return {{}, std::make_exception_ptr(std::move(error))};
}

struct SyncControllerTest : ::testing::Test {
    SyncDevice device{QStringLiteral("aaaaaaaaaaaaaaaa")};
    std::shared_ptr<QNetworkAccessManager> http = std::make_shared<QNetworkAccessManager>();
    std::shared_ptr<FakeSyncTimers> timers = std::make_shared<FakeSyncTimers>();
    ScriptedRuns script;
    int received = 0;
    std::unique_ptr<SyncController> controller;

    SyncControllerTest()
    {
        SyncController::Dependencies deps;
        deps.job = [this](const AppSettingsState &s) -> std::shared_ptr<SyncJob> {
            if (!createTransport(s, http))
                return nullptr;
            return std::make_shared<ScriptedJob>(&script, s.webdavUrl);
        };
        deps.database = device.db;
        deps.writer = std::shared_ptr<SyncWriter>(device.db, &device.writer);
        deps.timers = timers;
        deps.received = [this] { ++received; };
        controller = std::make_unique<SyncController>(std::move(deps));
    }

    void build(const AppSettingsState &settings)
    {
        controller->build(settings);
        FakeSyncTimers::settle();
    }
    // A local change recorded in the change log, delivered to watchers.
    void change(int n)
    {
        await(device.writer.writeFields(QStringLiteral("tracks"), QStringLiteral("t%1").arg(n),
                                        {{QStringLiteral("edition_id"), QStringLiteral("e1")},
                                         {QStringLiteral("sort_index"), n},
                                         {QStringLiteral("title"), QStringLiteral("Track %1").arg(n)}}));
        FakeSyncTimers::settle();
    }
    qint64 secondsToNextAttempt() const
    {
        const auto &next = controller->status().nextAttempt;
        return next ? timers->now().secsTo(*next) : -1;
    }
};

TEST_F(SyncControllerTest, ABurstOfChangesGivesOneRunAfterTheLastAndCountsPendingEachTime)
{
    build(webdav(QStringLiteral("https://nas.local/dav/Quorvale/")));
    ASSERT_EQ(script.runs.size(), 1) << "the build runs at once";
    const int askedAfterBuild = script.pendingAsked;

    for (int i = 0; i < 5; ++i) {
        script.pending = i + 1;
        change(i);
        EXPECT_EQ(controller->status().pending, i + 1) << "pending refreshed after change " << i;
        timers->advance(2s);
    }
    EXPECT_GE(script.pendingAsked, askedAfterBuild + 5);
    // The last change came 2 s ago: the run is due 20 s after it.
    timers->advance(17s);
    EXPECT_EQ(script.runs.size(), 1);
    timers->advance(1s);
    EXPECT_EQ(script.runs.size(), 2);
    timers->advance(60s);
    EXPECT_EQ(script.runs.size(), 2) << "one run per burst";
    EXPECT_EQ(controller->status().phase, SyncPhase::idle);
}

TEST_F(SyncControllerTest, FailuresAreRetriedAtDoublingDelaysUpToTheCapEvenWithoutAutomaticSync)
{
    for (int i = 0; i < 9; ++i)
        script.outcomes.append(failing(SyncTransportException(QStringLiteral("Server unreachable"))));
    build(webdav(QStringLiteral("https://nas.local/dav/"), /*autoSync*/ false));
    EXPECT_TRUE(script.runs.isEmpty()) << "without automatic sync nothing runs by itself";
    EXPECT_EQ(timers->activeCount(), 0);

    await(controller->syncNow());
    const QList<qint64> expected = {30, 60, 120, 240, 480, 960, 1800, 1800, 1800};
    QList<qint64> seen;
    for (int i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(controller->status().phase, SyncPhase::error);
        EXPECT_EQ(controller->status().lastError, QStringLiteral("Server unreachable"));
        const qint64 wait = secondsToNextAttempt();
        seen.append(wait);
        timers->advance(std::chrono::seconds(wait - 1));
        EXPECT_EQ(script.runs.size(), i + 1) << "not before the delay";
        timers->advance(1s);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(controller->status().phase, SyncPhase::idle) << "the tenth run succeeded";
    EXPECT_FALSE(controller->status().lastError);
    EXPECT_FALSE(controller->status().nextAttempt);
}

TEST_F(SyncControllerTest, AWaitingRetryHoldsAutomaticTriggersButSyncNowRunsAndCancelsIt)
{
    for (int i = 0; i < 5; ++i)
        script.outcomes.append(failing(std::runtime_error("disk on fire")));
    build(webdav(QStringLiteral("https://nas.local/dav/")));
    // Failures at 0, 30, 90, 210 and 450 s; the retry after the fifth waits until 930 s.
    timers->advance(450s);
    ASSERT_EQ(script.runs.size(), 5);
    ASSERT_EQ(secondsToNextAttempt(), 480);

    timers->advance(151s); // the 600 s tick passes
    change(1);
    timers->advance(25s); // the change's debounce passes
    controller->didChangeAppLifecycleState(Qt::ApplicationInactive);
    controller->didChangeAppLifecycleState(Qt::ApplicationActive);
    FakeSyncTimers::settle();
    EXPECT_EQ(script.runs.size(), 5) << "tick, change and resume wait for the retry";

    const std::optional<SyncReport> report = await(controller->syncNow());
    ASSERT_TRUE(report);
    EXPECT_EQ(script.runs.size(), 6);
    EXPECT_EQ(controller->status().phase, SyncPhase::idle);
    timers->advance(600s); // past 930 s and the next tick at 1200 s: the retry is gone
    EXPECT_EQ(script.runs.size(), 7) << "only the 1200 s tick ran";

    // The success reset the series: the next failure waits 30 s again.
    script.outcomes.append(failing(std::runtime_error("again")));
    await(controller->syncNow());
    EXPECT_EQ(secondsToNextAttempt(), 30);
    EXPECT_EQ(controller->status().lastError, currentL10n().syncServiceFailed(QStringLiteral("again")));
}

TEST_F(SyncControllerTest, ASettingsChangeRebuildsAndRunsAndAnOlderRunDoesNotSpeakForTheNewStorage)
{
    build(webdav(QStringLiteral("https://old.example/dav/")));
    ASSERT_EQ(script.runs, QStringList{QStringLiteral("https://old.example/dav/")});
    ASSERT_TRUE(controller->status().lastSuccess);

    // The new storage starts afresh and runs at once.
    build(webdav(QStringLiteral("https://new.example/dav/")));
    EXPECT_EQ(script.runs.size(), 2);
    EXPECT_EQ(script.runs.last(), QStringLiteral("https://new.example/dav/"));

    // A run going while the settings change: its result belongs to the old storage.
    script.hold = true;
    build(webdav(QStringLiteral("https://third.example/dav/")));
    ASSERT_EQ(script.runs.last(), QStringLiteral("https://third.example/dav/"));
    build(webdav(QStringLiteral("https://fourth.example/dav/")));
    EXPECT_EQ(controller->status(), SyncStatus::idle());
    EXPECT_EQ(script.runs.size(), 3) << "one run at a time";
    script.hold = false;
    script.outcomes.append(Outcome{SyncReport{.pushed = 9}, nullptr});
    script.release();
    FakeSyncTimers::settle();
    EXPECT_EQ(script.runs.last(), QStringLiteral("https://fourth.example/dav/")) << "the new storage's run follows";
    ASSERT_TRUE(controller->status().lastReport);
    EXPECT_EQ(controller->status().lastReport->pushed, 0) << "the report is the new storage's own";

    // A URL of spaces is no storage: disabled, and nothing is started.
    build(webdav(QStringLiteral("   ")));
    timers->advance(700s);
    EXPECT_EQ(controller->status(), SyncStatus::disabled());
    EXPECT_EQ(script.runs.size(), 4);
    EXPECT_EQ(timers->activeCount(), 0);
}

TEST_F(SyncControllerTest, OnlyRunsThatReceivedSomethingStartTheFeatureIndexer)
{
    script.outcomes = {Outcome{SyncReport{.pushed = 3, .blobsUploaded = 2}, nullptr},
                       Outcome{SyncReport{.pulled = 1}, nullptr},
                       Outcome{SyncReport{.blobsDownloaded = 1}, nullptr}};
    build(webdav(QStringLiteral("https://nas.local/dav/"), false));
    await(controller->syncNow());
    EXPECT_EQ(received, 0);
    await(controller->syncNow());
    EXPECT_EQ(received, 1);
    await(controller->syncNow());
    EXPECT_EQ(received, 2);

    // A run that held one device back merged what the others sent: it failed, yet received.
    script.outcomes = {failing(SyncHeldBackException(SyncReport{}, QStringLiteral("held back"))),
                       failing(SyncHeldBackException(SyncReport{.pulled = 4, .devicesHeldBack = 1}, QStringLiteral("held back")))};
    await(controller->syncNow());
    EXPECT_EQ(received, 2);
    await(controller->syncNow());
    EXPECT_EQ(received, 3);
    EXPECT_EQ(controller->status().phase, SyncPhase::error);
}

TEST_F(SyncControllerTest, StepsAndFailuresReachTheStatusInTheUsersWords)
{
    const AppLocalizations &l10n = currentL10n();
    struct Case {
        Outcome outcome;
        QString shown;
    };
    const QList<Case> cases = {
        {failing(SyncTransportException(QStringLiteral("HTTP 401"), /*isAuth*/ true)), l10n.syncServiceAuthFailed()},
        {failing(SyncFormatException(l10n.syncServiceStorageNewerFormat(3))), l10n.syncServiceStorageNewerFormat(3)},
        {failing(SyncTransportException(QStringLiteral("Folder gone"))), QStringLiteral("Folder gone")},
        {failing(std::runtime_error("boom")), l10n.syncServiceFailed(QStringLiteral("boom"))},
        {failing(SyncHeldBackException(SyncReport{}, l10n.syncServiceChangeFileDamaged(QStringLiteral("000000000501-000000001000"),
                                                                                       QStringLiteral("3fa2")))),
         l10n.syncServiceChangeFileDamaged(QStringLiteral("000000000501-000000001000"), QStringLiteral("3fa2"))},
    };
    build(webdav(QStringLiteral("https://nas.local/dav/"), false));
    script.hold = true;
    for (const Case &c : cases) {
        script.outcomes = {c.outcome};
        auto run = controller->syncNow();
        FakeSyncTimers::settle();
        EXPECT_EQ(controller->status().phase, SyncPhase::syncing);
        EXPECT_EQ(controller->status().step, QStringLiteral("Connecting"));
        EXPECT_FALSE(controller->status().lastError) << "a new run clears the old error";
        script.release();
        EXPECT_FALSE(await(std::move(run)));
        EXPECT_EQ(controller->status().phase, SyncPhase::error);
        EXPECT_EQ(controller->status().lastError, c.shown);
        EXPECT_FALSE(controller->status().step);
    }
}

TEST_F(SyncControllerTest, ResolvingAConflictTakesTheOtherValueAsALocalChangeOrKeepsTheApplied)
{
    change(1);
    const QString insert = QStringLiteral(
        "INSERT INTO sync_conflicts (entity, row_id, field, winner_value, loser_value, winner_device, loser_device, "
        "detected_at) VALUES ('tracks', 't1', ?, ?, ?, 'aaaaaaaaaaaaaaaa', 'bbbbbbbbbbbbbbbb', 5)");
    await(device.db->execute(insert, {QStringLiteral("deleted"), QStringLiteral("0"), QStringLiteral("1")}));
    await(device.db->execute(insert, {QStringLiteral("title"), QStringLiteral("\"Track 1\""), QStringLiteral("\"Other\"")}));
    const QStringList logBefore = device.changeLog();

    await(controller->resolveConflict(2, /*useOther*/ false));
    EXPECT_EQ(device.changeLog(), logBefore) << "keeping writes nothing but the mark";
    EXPECT_EQ(device.rows(QStringLiteral("SELECT title FROM tracks")), QStringList{QStringLiteral("Track 1")});

    await(controller->resolveConflict(1, /*useOther*/ true));
    EXPECT_EQ(device.rows(QStringLiteral("SELECT deleted FROM tracks WHERE id = 't1'")), QStringList{QStringLiteral("1")});
    const QStringList log = device.changeLog();
    ASSERT_EQ(log.size(), logBefore.size() + 1);
    EXPECT_TRUE(log.last().contains(QStringLiteral("\"deleted\":1"))) << log.last().toStdString();
    EXPECT_EQ(device.rows(QStringLiteral("SELECT id, resolved FROM sync_conflicts ORDER BY id")),
              (QStringList{QStringLiteral("1|1"), QStringLiteral("2|1")}));

    EXPECT_THROW(await(controller->resolveConflict(99, true)), std::runtime_error);
}

TEST(JsonDecodeSafe, JsonTextsGiveTheirValueOtherTextsThemselves)
{
    struct Case {
        QString text;
        QVariant value;
    };
    const QList<Case> cases = {
        {QStringLiteral("12"), qint64(12)},
        {QStringLiteral("\"abc\""), QStringLiteral("abc")},
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("1.5"), 1.5},
        {QStringLiteral("true"), true},
        {QStringLiteral("{\"a\":"), QStringLiteral("{\"a\":")},
        {QStringLiteral(""), QStringLiteral("")},
    };
    for (const Case &c : cases) {
        const QVariant v = jsonDecodeSafe(c.text);
        EXPECT_EQ(v, c.value) << c.text.toStdString();
        EXPECT_EQ(v.metaType(), c.value.metaType()) << c.text.toStdString();
    }
    EXPECT_EQ(jsonDecodeSafe(QStringLiteral("null")).metaType().id(), QMetaType::Nullptr);
}

} // namespace

#include "sync_controller_test.moc"
