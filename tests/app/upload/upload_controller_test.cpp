#include "app/upload/upload_controller.h"

#include "services/upload/upload_test_support.h"

#include <QTest>

namespace quorvale::test {
namespace {

using namespace std::chrono_literals;

// The controller with the test clock and a scheduler that only records: the test fires the
// pending after-change run itself.
class UploadControllerTest : public UploadTest {
protected:
    void SetUp() override
    {
        UploadTest::SetUp();
        stub.setDefault("GET", "/oauth/identity", StubResponse::json(R"({"username":"me"})"));
        controller.build();
    }

    // Waits for the change notice to arm the timer; its delay.
    std::optional<Milliseconds> delayAfterChange()
    {
        const int before = timersArmed;
        db->notifyUpdates({QStringLiteral("copies")});
        if (!QTest::qWaitFor([&] { return timersArmed > before; }, 2000))
            return std::nullopt;
        return controller.pendingDelay();
    }
    int runs() const { return int(stub.requestsTo("/oauth/identity").size()); }

    std::shared_ptr<const UploadService> current =
        std::make_shared<const UploadService>(service({false, true, std::nullopt}));
    std::optional<std::function<void()>> scheduled;
    int timersArmed = 0;
    UploadController controller{
        [this] { return current; }, db, clock.clock(),
        [this](Milliseconds, std::function<void()> action) -> std::shared_ptr<void> {
            scheduled = std::move(action);
            ++timersArmed;
            return std::make_shared<int>(0);
        }};
};

TEST_F(UploadControllerTest, TheStartUpRunGoesAtOnceAndLaterTriggersKeepTheirSpacing)
{
    EXPECT_EQ(delayAfterChange(), Milliseconds(30s)) << "before any run, a change waits 30 s";
    ASSERT_TRUE(await(controller.autoUpload()).has_value());
    EXPECT_EQ(runs(), 1);

    clock.advance(10s);
    EXPECT_EQ(delayAfterChange(), Milliseconds(110s));
    clock.advance(90s);
    EXPECT_EQ(delayAfterChange(), Milliseconds(30s));

    clock.advance(200s); // 5 minutes after the run: no automatic run
    EXPECT_FALSE(await(controller.autoUpload()).has_value());
    EXPECT_EQ(runs(), 1);

    // The after-change run is forced, even within 600 s.
    ASSERT_TRUE(scheduled.has_value());
    (*scheduled)();
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs() == 2 && !controller.state().running; }, 5000));
    EXPECT_EQ(runs(), 2);

    // The activation at launch is no return; the start-up run covers it.
    controller.didChangeAppLifecycleState(Qt::ApplicationActive);
    clock.advance(11min);
    controller.didChangeAppLifecycleState(Qt::ApplicationInactive);
    controller.didChangeAppLifecycleState(Qt::ApplicationActive);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs() == 3 && !controller.state().running; }, 5000));
    EXPECT_EQ(runs(), 3) << "becoming active again 11 minutes later runs";
    clock.advance(5min);
    controller.didChangeAppLifecycleState(Qt::ApplicationInactive);
    controller.didChangeAppLifecycleState(Qt::ApplicationActive);
    QTest::qWait(100);
    EXPECT_EQ(runs(), 3);
}

TEST_F(UploadControllerTest, AFailedRunKeepsThePreviousSummaryBesideItsError)
{
    ASSERT_TRUE(await(controller.start()).has_value());
    EXPECT_EQ(controller.state().lastSummary, QStringLiteral("Everything up to date"));
    EXPECT_EQ(await(db->getSetting(UploadController::summaryKey)), QStringLiteral("Everything up to date"));

    stub.enqueue("GET", "/oauth/identity", StubResponse::empty(401));
    EXPECT_FALSE(await(controller.start()).has_value());
    const UploadState failed = controller.state();
    EXPECT_FALSE(failed.running);
    EXPECT_EQ(failed.lastError, currentL10n().discogsTokenInvalid());
    EXPECT_EQ(failed.lastSummary, QStringLiteral("Everything up to date"));
    EXPECT_EQ(await(db->getSetting(UploadController::summaryKey)), QStringLiteral("Everything up to date"));
    clock.advance(20s);
    EXPECT_EQ(delayAfterChange(), Milliseconds(100s)) << "a failed run counts as a run";

    ASSERT_TRUE(await(controller.start()).has_value());
    EXPECT_EQ(controller.state().lastError, std::nullopt);
}

TEST_F(UploadControllerTest, OneRunAtATimeAndCancelEndsItWithAStoredSummary)
{
    wish(QStringLiteral("w1"), 30);
    wish(QStringLiteral("w2"), 31);
    stub.setDefault("GET", "/users/me/wants", StubResponse::json(R"({"wants":[]})"));
    stub.setDefault("PUT", "/users/me/wants/30", StubResponse::empty(201));
    stub.setDefault("PUT", "/users/me/wants/31", StubResponse::empty(201));
    QList<UploadState> states;
    QObject::connect(&controller, &UploadController::stateChanged, [&] {
        states.append(controller.state());
        if (controller.state().progress && controller.state().progress->done == 1)
            controller.cancel();
    });

    auto running = controller.start();
    EXPECT_TRUE(controller.state().running);
    EXPECT_EQ(controller.state().progress, (UploadProgress{"Comparing …", 0, 0}));
    EXPECT_FALSE(await(controller.start()).has_value()) << "a second start while one runs";
    const std::optional<UploadReport> report = await(std::move(running));

    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->cancelled);
    EXPECT_EQ(stub.requestsTo("/users/me/wants/31").size(), 0);
    EXPECT_EQ(controller.state().lastSummary, QStringLiteral("Wishlist: 1 new (canceled)"));
    EXPECT_EQ(await(db->getSetting(UploadController::summaryKey)), QStringLiteral("Wishlist: 1 new (canceled)"));
    EXPECT_EQ(states.at(1).progress, (UploadProgress{"Reading Discogs wantlist …", 0, 0}));
}

TEST_F(UploadControllerTest, TheStoredSummaryShowsAfterARestartAndNothingRunsWithoutATarget)
{
    await(db->setSetting(UploadController::summaryKey, QStringLiteral("Wishlist: 2 new")));
    current = std::make_shared<const UploadService>(service({false, false, std::nullopt}));
    UploadController restarted([this] { return current; }, db, clock.clock());
    restarted.build();
    EXPECT_TRUE(QTest::qWaitFor([&] { return restarted.state().lastSummary.has_value(); }, 2000));

    EXPECT_EQ(restarted.state(), (UploadState{false, false, std::nullopt, QStringLiteral("Wishlist: 2 new"), std::nullopt}));
    EXPECT_FALSE(await(restarted.start()).has_value());
    EXPECT_FALSE(await(restarted.autoUpload(true)).has_value());
    EXPECT_TRUE(stub.requests().isEmpty());
}

} // namespace
} // namespace quorvale::test
