// The channel "quor_background": the library's facade and runner, and the host's plugin behind it.
#include "channel/method_channel.h"
#include "channel/plugin_registry.h"
#include "quor_background/host/quor_background_plugin.h"
#include "quor_background/lib/quor_background.h"
#include "support/await.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;
using quorvale::host::QuorBackgroundPlugin;

namespace {

// Takes the channel off both sides of the registry, which is shared through instance(). A handler
// left behind could answer the next test's calls, and the one the mode test sets captures a local
// by reference, so it must be gone before that test returns.
void stopServing()
{
    PluginRegistry::instance().removeHandler(PluginRegistry::Side::Host, QuorBackground::channelName);
    PluginRegistry::instance().removeHandler(PluginRegistry::Side::Library, QuorBackground::channelName);
}

class QuorBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override { plugin.serve(HostChannel(QuorBackgroundPlugin::kChannel)); }
    void TearDown() override { stopServing(); }

    // Goes past the runner to send a bare argument map, so a test can leave arguments out, give
    // them the wrong type or name an unknown method, which the typed calls do not allow.
    QVariant call(const QString &method, const QVariantMap &arguments = {})
    {
        return await(MethodChannel(QuorBackground::channelName).invoke(method, arguments));
    }

    QuorBackgroundPlugin plugin;
    PlatformBackgroundRunner runner;
};

TEST_F(QuorBackgroundTest, BeginHoldsOneActivityUntilEnd)
{
    EXPECT_EQ(await(runner.begin(QStringLiteral("Refreshing"), QStringLiteral("Album 1"), 40)), BackgroundMode::appNap);
    // Stops the test if nothing is held, since the next line dereferences the activity.
    ASSERT_TRUE(plugin.activity());
    EXPECT_EQ(plugin.activity()->reason, QStringLiteral("Refreshing"));
    EXPECT_EQ(plugin.total(), 40);

    // A second begin ends the first activity: one is held, the one begun last.
    await(runner.begin(QString(), QStringLiteral("Album 2"), 7));
    ASSERT_TRUE(plugin.activity());
    EXPECT_EQ(plugin.activity()->id, 2);
    EXPECT_EQ(plugin.activity()->reason, QStringLiteral("Quorvale")) << "an empty title";
    // Two begun and one ended by the second begin leave 1; the end below then brings the ended
    // count to 2.
    EXPECT_EQ(plugin.begunActivities() - plugin.endedActivities(), 1);

    await(runner.end(true));
    EXPECT_FALSE(plugin.activity());
    EXPECT_EQ(plugin.endedActivities(), 2);
    EXPECT_TRUE(plugin.finished());
    EXPECT_TRUE(plugin.finishedSuccess());

    // Success stays until the next end; a begin does not clear it.
    await(runner.begin(QStringLiteral("Again"), QString(), 1));
    EXPECT_TRUE(plugin.finishedSuccess());
    // Unlike the success flag, finished goes back to false with a begin, so the two have to be
    // read separately.
    EXPECT_FALSE(plugin.finished());
    call(QStringLiteral("end"), {});
    EXPECT_FALSE(plugin.finishedSuccess()) << "an end without success counts as failure";
}

TEST_F(QuorBackgroundTest, UpdateStoresOnlyWhatItCarriesAndEndWithoutBeginEndsNothing)
{
    await(runner.update(3, 9, QStringLiteral("Album 3")));
    EXPECT_FALSE(plugin.activity()) << "an update begins nothing";
    EXPECT_EQ(plugin.completed(), 3);
    EXPECT_EQ(plugin.total(), 9);

    call(QStringLiteral("update"), {{QStringLiteral("subtitle"), QStringLiteral("Album 4")}});
    // The text "5" is not converted and 1.5 is not rounded: both are ignored, so 3 and 9 from the
    // first update stand.
    call(QStringLiteral("update"), {{QStringLiteral("completed"), QStringLiteral("5")}, {QStringLiteral("total"), 1.5}});
    EXPECT_EQ(plugin.subtitle(), QStringLiteral("Album 4"));
    EXPECT_EQ(plugin.completed(), 3) << "arguments of another type count as absent";
    EXPECT_EQ(plugin.total(), 9);

    EXPECT_TRUE(call(QStringLiteral("end"), {{QStringLiteral("success"), true}}).isNull());
    EXPECT_TRUE(plugin.finished());
    // An end with nothing held still marks the work as finished, but the count of ended activities
    // does not move.
    EXPECT_EQ(plugin.endedActivities(), 0);

    EXPECT_EQ(call(QStringLiteral("capabilities")).toMap(), (QVariantMap{{QStringLiteral("continuedProcessing"), false}}));
    EXPECT_THROW(call(QStringLiteral("suspend")), MissingPluginException);
}

TEST(QuorBackgroundFacade, WithoutThePluginWorkRunsInTheForeground)
{
    // Clears the channel first so that begin finds no host, whatever ran before. The missing host
    // comes back as the mode none, and update and end complete without throwing.
    stopServing();
    PlatformBackgroundRunner runner;
    EXPECT_EQ(await(runner.begin(QStringLiteral("t"), QStringLiteral("s"), 3)), BackgroundMode::none);
    await(runner.update(1, 3, QStringLiteral("s")));
    await(runner.end(true));
}

TEST(QuorBackgroundFacade, AnswersNameTheirModeExactlyAndAnythingElseIsNone)
{
    // Captured by reference, so one handler serves the whole table: each round sets answer before
    // it calls begin.
    QVariant answer;
    HostChannel(QuorBackground::channelName).setMethodCallHandler([&](const MethodCall &, std::shared_ptr<MethodReply> reply) {
        reply->success(answer);
    });
    // The match is case-sensitive, so "AppNap" falls to none just as a null or a number does.
    const QList<std::pair<QVariant, BackgroundMode>> cases = {
        {QStringLiteral("continued"), BackgroundMode::continued}, {QStringLiteral("grace"), BackgroundMode::grace},
        {QStringLiteral("appNap"), BackgroundMode::appNap},       {QStringLiteral("none"), BackgroundMode::none},
        {QStringLiteral("AppNap"), BackgroundMode::none},         {QVariant(), BackgroundMode::none},
        {2, BackgroundMode::none},
    };
    for (const auto &[given, mode] : cases) {
        answer = given;
        EXPECT_EQ(await(QuorBackground::begin(QString(), QString(), 0)), mode) << given.toString().toStdString();
    }
    stopServing();
}

TEST(QuorBackgroundFacade, ExpiredCallsTheStoredHandlerWithItsReason)
{
    QStringList heard;
    QuorBackground::setExpirationHandler([&](const QString &reason) { heard.append(reason); });
    const HostChannel host(QuorBackground::channelName);
    await(host.invokeLibrary(QStringLiteral("expired"), {{QStringLiteral("reason"), QStringLiteral("time is up")}}));
    await(host.invokeLibrary(QStringLiteral("expired"), {{QStringLiteral("reason"), QVariant()}}));
    await(host.invokeLibrary(QStringLiteral("expired")));
    EXPECT_TRUE(await(host.invokeLibrary(QStringLiteral("progress"))).isNull()) << "other calls are answered with null";
    // Three entries from three expired calls: a null reason and a missing one both arrive as an
    // empty string, and progress adds nothing.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("time is up"), QString(), QString()}));

    // The stored handler writes into the local heard, so it has to be cleared before the test
    // ends; the call below still completes without it.
    QuorBackground::setExpirationHandler({});
    await(host.invokeLibrary(QStringLiteral("expired"), {{QStringLiteral("reason"), QStringLiteral("again")}}));
    EXPECT_EQ(heard.size(), 3) << "a removed handler hears nothing";
    stopServing();
}

} // namespace
