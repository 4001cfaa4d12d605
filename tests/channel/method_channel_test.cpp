#include "channel/method_channel.h"
#include "channel/plugin_registry.h"

#include "support/await.h"

#include <QProcess>
#include <QThread>
#include <QtConcurrent>

#include <gtest/gtest.h>

using namespace quorvale;
using test::await;

namespace {

class MethodChannelTest : public ::testing::Test {
protected:
    void TearDown() override { PluginRegistry::instance().clear(); }

    // A host plugin that answers every call with its arguments, from a worker thread.
    static void serveEcho(const QString &channel)
    {
        HostChannel(channel).setMethodCallHandler([](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
            (void)QtConcurrent::run([call, reply]() { reply->success(call.arguments.value("value")); });
        });
    }
};

} // namespace

TEST_F(MethodChannelTest, UnservedChannelAndNotImplementedAreMissingPlugins)
{
    try {
        await(MethodChannel("quor_nobody").invoke("anything"));
        FAIL() << "expected MissingPluginException";
    } catch (const MissingPluginException &e) {
        EXPECT_EQ(e.channel(), "quor_nobody");
        EXPECT_EQ(e.method(), "anything");
    }

    HostChannel("quor_vision").setMethodCallHandler(
        [](const MethodCall &, std::shared_ptr<MethodReply> reply) { reply->notImplemented(); });
    EXPECT_THROW(await(MethodChannel("quor_vision").invoke("featurePrint")), MissingPluginException);
}

TEST_F(MethodChannelTest, ErrorCodeMessageAndDetailsRoundTrip)
{
    HostChannel("quor_files").setMethodCallHandler([](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
        reply->error("bad_args", "Missing 'path' for " + call.method, QVariantMap{{"hint", 7}});
    });
    try {
        await(MethodChannel("quor_files").invoke("read", {{"x", 1}}));
        FAIL() << "expected PlatformException";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), "bad_args");
        EXPECT_EQ(e.message(), "Missing 'path' for read");
        EXPECT_EQ(e.details().toMap().value("hint"), QVariant(7));
    }
}

TEST_F(MethodChannelTest, ValuesKeepTheirKinds)
{
    serveEcho("quor_echo");
    const QList<float> vector{0.25f, -1.5f, 3.0f};
    struct Case {
        const char *name;
        QVariant value;
    };
    const Case cases[] = {
        {"int", QVariant(42)},
        {"int64", QVariant(qint64(1) << 40)},
        {"double", QVariant(42.0)},
        {"bool", QVariant(true)},
        {"string", QVariant(QStringLiteral("Björk – «Début»"))},
        {"bytes", QVariant(QByteArray("\x00\xff\x10", 3))},
        {"floats", QVariant::fromValue(vector)},
        {"list", QVariant(QVariantList{1, 2.5, "x", QVariant()})},
        {"map", QVariant(QVariantMap{{"a", 1}, {"b", QVariantList{}}})},
        {"null", QVariant()},
    };
    for (const Case &c : cases) {
        const QVariant answer = await(MethodChannel("quor_echo").invoke("echo", {{"value", c.value}}));
        EXPECT_EQ(answer.metaType(), c.value.metaType()) << c.name;
        EXPECT_EQ(answer, c.value) << c.name;
    }
}

TEST_F(MethodChannelTest, AnswersArriveOnTheMainThreadAndOnlyTheFirstCounts)
{
    HostChannel("quor_twice").setMethodCallHandler([](const MethodCall &, std::shared_ptr<MethodReply> reply) {
        (void)QtConcurrent::run([reply]() {
            reply->success(1);
            reply->error("late", "ignored");
        });
    });
    QThread *answeredOn = nullptr;
    auto call = [&]() -> QCoro::Task<QVariant> {
        QVariant v = co_await MethodChannel("quor_twice").invoke("go");
        answeredOn = QThread::currentThread();
        co_return v;
    };
    EXPECT_EQ(await(call()), QVariant(1));
    EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());
}

TEST_F(MethodChannelTest, HostCallsBackIntoTheLibrary)
{
    QVariantMap received;
    MethodChannel("quor_music_library").setMethodCallHandler([&](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
        received = call.arguments;
        received.insert("method", call.method);
        reply->success();
    });
    const QVariant answer =
        await(HostChannel("quor_music_library").invokeLibrary("previewCompleted", {{"trackId", 12}}));
    EXPECT_FALSE(answer.isValid());
    EXPECT_EQ(received.value("method"), "previewCompleted");
    EXPECT_EQ(received.value("trackId"), QVariant(12));
    // The library's handler does not serve calls that go the other way.
    EXPECT_THROW(await(MethodChannel("quor_music_library").invoke("previewCompleted")), MissingPluginException);
}

TEST_F(MethodChannelTest, AHandlerThatDropsTheReplyIsAnError)
{
    HostChannel("quor_silent").setMethodCallHandler([](const MethodCall &, std::shared_ptr<MethodReply>) {});
    EXPECT_THROW(await(MethodChannel("quor_silent").invoke("go")), PlatformException);
}

// The program is run once more as its own child, which leaves an answer on its way to the main
// thread and ends at once; the child must end, not wait for ever.
TEST(MethodChannelExit, AnAnswerStillOnItsWayDoesNotHoldUpTheEnd)
{
    if (qEnvironmentVariableIsSet("QUORVALE_EXIT_WITH_PENDING_ANSWER")) {
        HostChannel("quor_pending").setMethodCallHandler(
            [](const MethodCall &, std::shared_ptr<MethodReply> reply) { reply->success(1); });
        [](MethodChannel channel) -> QCoro::Task<void> { co_await channel.invoke("go"); }(MethodChannel("quor_pending"));
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORVALE_EXIT_WITH_PENDING_ANSWER", "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MethodChannelExit.AnAnswerStillOnItsWayDoesNotHoldUpTheEnd"});
    const bool ended = child.waitForFinished(30000);
    if (!ended)
        child.kill();
    EXPECT_TRUE(ended);
    EXPECT_EQ(child.exitCode(), 0);
}
