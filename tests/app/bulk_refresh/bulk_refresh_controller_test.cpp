// The bulk refresh controller: runs as a background activity, its state, and resuming.
#include "app/bulk_refresh/bulk_refresh_controller.h"
#include "services/catalog/bulk_refresh_service.h"

#include "services/catalog/catalog_service_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// A background facade that grants a chosen mode and records what it was told.
class RecordingRunner final : public BackgroundRunner {
public:
    // Returned by begin() as it stands at that moment, so a test has to set it before it starts a
    // run.
    BackgroundMode granted = BackgroundMode::none;
    // Runs with each progress report (to let the granted time run out, say).
    std::function<void(int completed)> onUpdate;
    ExpirationHandler handler;
    // One entry for each call, in order of arrival, so a test can compare the whole course of a
    // run or just its last step.
    QStringList calls;

    void setExpirationHandler(ExpirationHandler h) override
    {
        // Written before the move below, because a moved-from std::function no longer tells
        // reliably whether a handler was given.
        calls.append(h ? QStringLiteral("handler") : QStringLiteral("no handler"));
        handler = std::move(h);
    }
    QCoro::Task<BackgroundMode> begin(QString title, QString subtitle, int total) override
    {
        calls.append(QStringLiteral("begin %1 | %2 | %3").arg(title, subtitle).arg(total));
        co_return granted;
    }
    QCoro::Task<void> update(int completed, int total, QString subtitle) override
    {
        // The report is logged before onUpdate runs, so whatever the callback sets off appears
        // after its cause in the list.
        calls.append(QStringLiteral("update %1/%2 %3").arg(completed).arg(total).arg(subtitle));
        if (onUpdate)
            onUpdate(completed);
        co_return;
    }
    QCoro::Task<void> end(bool success) override
    {
        calls.append(QStringLiteral("end %1").arg(success ? "success" : "failure"));
        co_return;
    }
    // Plays the system taking the background time back. Without a handler, before a run or after
    // the controller has cleared it, the call does nothing.
    void expire() const
    {
        if (handler)
            handler(QString());
    }
};

// The order of the members matters: the controller is declared last, so the runner and the service
// exist before it and outlive it. Its two lambdas read the members through the fixture on each
// call.
struct BulkRefreshControllerTest : CatalogServiceTest {
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    std::shared_ptr<BulkRefreshService> bulkService = std::make_shared<BulkRefreshService>(service(false), repo);
    std::unique_ptr<BulkRefreshController> controller = std::make_unique<BulkRefreshController>(
        [this] { return bulkService; }, [this] { return runner; }, db);

    // Owned editions linked to Discogs releases 1..n, without tracks; answers that give tracks.
    QStringList linkedEditions(int n)
    {
        QStringList ids;
        QJsonObject answer = QJsonDocument::fromJson(discogsRelease()).object();
        // With no images in the answer there is no cover to follow up, which keeps the request
        // list down to release paths. The pause test relies on that when it compares the list as a
        // whole.
        answer.remove(QStringLiteral("images"));
        for (int i = 1; i <= n; ++i) {
            MetadataRelease r = release(QStringLiteral("Album %1").arg(i), {credit(QStringLiteral("The Lanterns"))});
            // The id ties the edition to the stubbed path with the same number. The answers are
            // all alike, so only the title and the path tell the editions apart.
            r.discogsReleaseId = i;
            ids.append(owned(r));
            stub.setDefault("GET", "/releases/" + QByteArray::number(i), StubResponse::json(QJsonDocument(answer).toJson()));
        }
        return ids;
    }
    // Reads the setting from the database and not from the controller, so it shows what a later
    // start of the application would find: "1" for a run to resume, nothing otherwise.
    std::optional<QString> resumeMark() { return await(db->getSetting(BulkRefreshController::resumeKey)); }
    QStringList requestedReleases() const
    {
        QStringList paths;
        for (const StubRequest &request : stub.requests())
            paths.append(QString::fromUtf8(request.path));
        return paths;
    }
};

} // namespace

TEST_F(BulkRefreshControllerTest, WithNothingToDoAStartOnlyCounts)
{
    // A mark left by an earlier run. The start has to clear it even though there is no edition to
    // fetch, or each launch would try to resume an empty run.
    await(db->setSetting(BulkRefreshController::resumeKey, QStringLiteral("1")));
    EXPECT_EQ(await(controller->start()), std::nullopt);
    EXPECT_EQ(resumeMark(), std::nullopt);
    EXPECT_EQ(controller->state().pending, 0);
    EXPECT_FALSE(controller->state().running);
    // The runner is not even given a handler, so no background activity is opened that would need
    // an end.
    EXPECT_TRUE(runner->calls.isEmpty());
}

TEST_F(BulkRefreshControllerTest, ARunIsABackgroundActivityWhoseStateTheTileFollows)
{
    const QStringList editions = linkedEditions(2);
    runner->granted = BackgroundMode::appNap;
    QList<BulkRefreshState> seen;
    // Takes a copy at every signal, because state() shows only the latest value and the
    // intermediate ones would be lost by the time the run returns.
    QObject::connect(controller.get(), &BulkRefreshController::stateChanged, [&] { seen.append(controller->state()); });
    await(controller->count());
    EXPECT_EQ(controller->state().pending, 2);
    EXPECT_EQ(controller->state().estimateSeconds, 2);

    const std::optional<BulkRefreshResult> result = await(controller->start());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->stop, BulkRefreshStop::finished);
    // Two of two done. The third and fourth numbers are 2 and 0 here, and 0 and 1 for the one
    // edition in the reset test whose release answers 404.
    EXPECT_EQ(result->progress, (BulkRefreshProgress{2, 2, 2, 0, std::nullopt}));
    // The handler is set before begin and cleared before end, so an expiry cannot reach a run that
    // is already over. Each edition reports twice: first its label with the old count ("0/2 The
    // Lanterns – Album 1"), then the new count ("1/2 1 of 2").
    EXPECT_EQ(runner->calls, (QStringList{QStringLiteral("handler"), QStringLiteral("begin Fetching data & covers | 0 of 2 | 2"),
                                          QStringLiteral("update 0/2 The Lanterns – Album 1"), QStringLiteral("update 1/2 1 of 2"),
                                          QStringLiteral("update 1/2 The Lanterns – Album 2"), QStringLiteral("update 2/2 2 of 2"),
                                          QStringLiteral("no handler"), QStringLiteral("end success")}));
    // While it ran: running with the count, the granted mode and each report.
    ASSERT_GE(seen.size(), 3);
    // The positions count: the second state seen must already be running, and the third must carry
    // the mode that begin granted. A signal added or dropped earlier in the run would shift them.
    EXPECT_TRUE(seen.at(1).running);
    EXPECT_EQ(seen.at(1).pending, 2);
    EXPECT_EQ(seen.at(2).backgroundMode, BackgroundMode::appNap);
    // Searched for and not looked up by index, since the number of signals ahead of this label is
    // no part of the promise.
    EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(), [](const BulkRefreshState &s) {
        return s.running && s.progress.label == QStringLiteral("The Lanterns – Album 2");
    }));
    // At rest again: the last result, counted anew, no mode and nothing to resume.
    const BulkRefreshState &rest = controller->state();
    EXPECT_FALSE(rest.running);
    EXPECT_EQ(rest.lastResult, result);
    EXPECT_EQ(rest.pending, 0);
    EXPECT_EQ(rest.backgroundMode, std::nullopt);
    EXPECT_EQ(resumeMark(), std::nullopt);
}

TEST_F(BulkRefreshControllerTest, AnOfflineStopIsResumedFromTheEditionThatFailed)
{
    // Four editions, with the connection dropped on the third: two are done, and the failed one
    // stays pending together with the fourth.
    linkedEditions(4);
    stub.setDefault("GET", "/releases/3", StubResponse::dropped());
    const std::optional<BulkRefreshResult> stopped = await(controller->start());
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->stop, BulkRefreshStop::offline);
    EXPECT_EQ(stopped->progress.done, 2);
    EXPECT_TRUE(stopped->message.has_value());
    // A run that stops early is still closed with the runner, but as a failure.
    EXPECT_EQ(runner->calls.last(), QStringLiteral("end failure"));
    EXPECT_EQ(resumeMark(), QStringLiteral("1"));
    EXPECT_EQ(controller->state().pending, 2);
    EXPECT_EQ(controller->state().lastResult, stopped);

    // Back online: the next resume starts with the third edition.
    stub.setDefault("GET", "/releases/3", StubResponse::json(QJsonDocument::fromJson(discogsRelease()).toJson()));
    // Emptied so that the first path checked below belongs to the resumed run and not to the one
    // that broke off.
    stub.clearRequests();
    const std::optional<BulkRefreshResult> resumed = await(controller->resumeIfInterrupted());
    ASSERT_TRUE(resumed.has_value());
    EXPECT_EQ(resumed->stop, BulkRefreshStop::finished);
    // The resumed run counts only what is left, 4 - 2 = 2, and does not carry on the old total.
    EXPECT_EQ(resumed->progress.total, 2);
    EXPECT_EQ(requestedReleases().first(), QStringLiteral("/releases/3"));
    EXPECT_EQ(resumeMark(), std::nullopt);
    // Nothing left to resume.
    EXPECT_EQ(await(controller->resumeIfInterrupted()), std::nullopt);
}

TEST_F(BulkRefreshControllerTest, ExpiredBackgroundTimePausesTheRunUntilTheApplicationIsActiveAgain)
{
    linkedEditions(3);
    runner->granted = BackgroundMode::grace;
    // Expires the time from inside the report that brings the count to 1, so the run is told to
    // stop between two editions and ends with exactly one done.
    runner->onUpdate = [this](int completed) {
        if (completed == 1)
            runner->expire();
    };
    const std::optional<BulkRefreshResult> paused = await(controller->start());
    ASSERT_TRUE(paused.has_value());
    EXPECT_EQ(paused->stop, BulkRefreshStop::paused);
    // A pause is no error and so carries no message, unlike the offline stop, but both leave the
    // resume mark in place.
    EXPECT_EQ(paused->message, std::nullopt);
    EXPECT_EQ(paused->progress.done, 1);
    EXPECT_EQ(resumeMark(), QStringLiteral("1"));

    // Left in place, the callback would expire the resumed run as well once its first edition was
    // done.
    runner->onUpdate = {};
    stub.clearRequests();
    // The activation at launch is left to the start-up; going to the background and back resumes.
    controller->didChangeAppLifecycleState(Qt::ApplicationActive);
    controller->didChangeAppLifecycleState(Qt::ApplicationInactive);
    // Gives a run that was wrongly started by the first activation the chance to show itself
    // before the two checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller->state().running);
    EXPECT_TRUE(stub.requests().isEmpty());
    controller->didChangeAppLifecycleState(Qt::ApplicationActive);
    // The lifecycle call hands back no task to await, so the state is polled. Waiting for any
    // result would not do, as lastResult still holds the paused one until the new run ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->state().lastResult && controller->state().lastResult->stop == BulkRefreshStop::finished; }, 10000));
    EXPECT_EQ(controller->state().lastResult->progress.total, 2);
    EXPECT_EQ(requestedReleases(), (QStringList{QStringLiteral("/releases/2"), QStringLiteral("/releases/3")}));
}

TEST_F(BulkRefreshControllerTest, OneRunAtATime)
{
    linkedEditions(2);
    // The delay keeps the first run in flight while the two further calls are made.
    stub.setDefault("GET", "/releases/1", StubResponse::json(QJsonDocument::fromJson(discogsRelease()).toJson()).after(std::chrono::milliseconds(200)));
    // The outer optional tells whether the coroutine has finished, the inner one is what start()
    // returned, where nullopt means that no run took place.
    std::optional<std::optional<BulkRefreshResult>> first;
    // Named, so that the captures outlive the coroutine.
    auto starting = [&]() -> QCoro::Task<void> { first = co_await controller->start(); };
    auto running = starting();
    // Neither call queues up or joins the running one: both come back with nullopt while the first
    // carries on to its end.
    EXPECT_EQ(await(controller->start()), std::nullopt);
    EXPECT_EQ(await(controller->resumeIfInterrupted()), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 10000));
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ((*first)->progress.done, 2);
    EXPECT_EQ(stub.requestsTo("/releases/1").size(), 1);
}

TEST_F(BulkRefreshControllerTest, AnUnexpectedFailureCancelsTheRunAndForgetsIt)
{
    linkedEditions(2);
    // The log the run writes to goes away while the first release is being fetched.
    stub.setHandler([this](const StubRequest &) -> std::optional<StubResponse> {
        // The table goes only once the first request is under way, so the failure strikes inside
        // the run and not in the count that precedes it.
        db->execute(QStringLiteral("DROP TABLE refresh_log"));
        stub.setHandler({});
        return std::nullopt;
    });
    const std::optional<BulkRefreshResult> result = await(controller->start());
    ASSERT_TRUE(result.has_value());
    // The exception does not reach the caller of start(). It becomes a cancelled result with its
    // text behind "Error: ", and the runner is still told the end.
    EXPECT_EQ(result->stop, BulkRefreshStop::cancelled);
    ASSERT_TRUE(result->message.has_value());
    EXPECT_TRUE(result->message->startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(result->progress.done, 0);
    EXPECT_EQ(runner->calls.last(), QStringLiteral("end failure"));
    // Here the mark is removed, unlike after an offline stop or a pause, so the next launch does
    // not walk into the same failure by itself.
    EXPECT_EQ(resumeMark(), std::nullopt);
    EXPECT_FALSE(controller->state().running);
}

TEST_F(BulkRefreshControllerTest, ResettingTheHistoryOffersTriedEditionsAgain)
{
    linkedEditions(1);
    // A release that does not exist counts as tried: the edition is done without success and is
    // not offered again until the history is reset.
    stub.setDefault("GET", "/releases/1", StubResponse::empty(404));
    const std::optional<BulkRefreshResult> result = await(controller->start());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->progress, (BulkRefreshProgress{1, 1, 0, 1, std::nullopt}));
    EXPECT_EQ(controller->state().pending, 0);
    await(controller->resetHistory());
    // The reset counts again by itself, since no count() is called here, and it leaves the last
    // result as it was.
    EXPECT_EQ(controller->state().pending, 1);
    EXPECT_EQ(controller->state().lastResult, result);
}

TEST_F(BulkRefreshControllerTest, AControllerThatGoesAwayEndsItsRunWithoutWritingMore)
{
    linkedEditions(2);
    stub.setDefault("GET", "/releases/1", StubResponse::json(QJsonDocument::fromJson(discogsRelease()).toJson()).after(std::chrono::milliseconds(200)));
    std::optional<std::optional<BulkRefreshResult>> outcome;
    BulkRefreshController *running = controller.get();
    auto starting = [&outcome, running]() -> QCoro::Task<void> { outcome = co_await running->start(); };
    auto run = starting();
    // Makes sure the first fetch is on its way, so that the controller is destroyed in the middle
    // of a run and not before it.
    ASSERT_TRUE(stub.waitForRequests(1));
    controller.reset();
    // The coroutine outlives its controller and must still deliver a result. It may finish the
    // fetch it waits for but must not ask for the second release.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ((*outcome)->stop, BulkRefreshStop::cancelled);
    EXPECT_EQ(stub.requestsTo("/releases/2").size(), 0);
    // The application ended during the run: it is resumed at the next start.
    EXPECT_EQ(resumeMark(), QStringLiteral("1"));
}

TEST(BulkRefreshTexts, EstimatesAndBackgroundHints)
{
    // The expected texts are English, so the language is fixed here and not left to what an
    // earlier test has set.
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    // Seconds are rounded to the nearest minute before the text is chosen: 89 s gives 1 and stays
    // "under 2 minutes", 90 s gives 2. From 90 minutes on hours are shown, so 5370 s (89.5,
    // rounded to 90) reads "about 1 h 30 min", and a remainder of zero minutes is left out.
    const QList<std::pair<int, QString>> estimates{
        {0, QStringLiteral("under 2 minutes")},      {89, QStringLiteral("under 2 minutes")},
        {90, QStringLiteral("about 2 minutes")},     {149, QStringLiteral("about 2 minutes")},
        {150, QStringLiteral("about 3 minutes")},    {5369, QStringLiteral("about 89 minutes")},
        {5370, QStringLiteral("about 1 h 30 min")},  {5400, QStringLiteral("about 1 h 30 min")},
        {7200, QStringLiteral("about 2 h")},         {7229, QStringLiteral("about 2 h")},
        {7230, QStringLiteral("about 2 h 1 min")},
    };
    for (const auto &[seconds, text] : estimates)
        EXPECT_EQ(formatEstimate(seconds), text) << seconds;
    // No mode at all reads the same as the mode none, which covers the time before a run has been
    // granted anything.
    const QList<std::pair<std::optional<BackgroundMode>, QString>> hints{
        {BackgroundMode::continued, QStringLiteral("Keeps running in the background – progress in the system display.")},
        {BackgroundMode::grace, QStringLiteral("In the background it pauses after a short while and resumes automatically as soon as Quorvale is active again.")},
        {BackgroundMode::appNap, QStringLiteral("Keeps running when the window is in the background.")},
        {BackgroundMode::none, QStringLiteral("Runs while Quorvale is open.")},
        {std::nullopt, QStringLiteral("Runs while Quorvale is open.")},
    };
    for (const auto &[mode, text] : hints)
        EXPECT_EQ(backgroundHint(mode), text);
    EXPECT_EQ(parseEnum<BackgroundMode>(u"appNap"), BackgroundMode::appNap);
    // A name that matches no mode falls back to none and does not fail.
    EXPECT_EQ(parseEnum<BackgroundMode>(u"granted"), BackgroundMode::none);
}
