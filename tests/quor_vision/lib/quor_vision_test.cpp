/*
 * Checks the client side of the vision channel against a scripted host: what is sent for each
 * call, how answers become typed values and which failures reach the caller. The tests set answers
 * or errors by method name, call QuorVision or the service built on it, and then inspect both the
 * result and the recorded calls. Capabilities are cached across calls, so the fixture clears them
 * around each test. The fake host is registered only while it lives, and the tests of a missing
 * plugin depend on that.
 */
#include "quor_vision/lib/quor_vision.h"

#include "channel/channel_answer.h"
#include "channel/method_channel.h"
#include "channel/platform_exception.h"
#include "channel/plugin_registry.h"
#include "services/vision/platform_vision_service.h"

#include "support/await.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using namespace quorvale;
using test::await;

namespace {

// A stand-in for the host's vision plugin: records every call and answers it with the script's
// value for its method (null when the script has none).
class FakeVisionHost {
public:
    // The handler captures this and stays registered after the temporary channel object is gone,
    // so the fake must stay at its address until its destructor removes the handler.
    FakeVisionHost()
    {
        HostChannel(QStringLiteral("quor_vision"))
            .setMethodCallHandler([this](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
                // The call is recorded before it is answered, so calls that end in an error are
                // counted too.
                calls.push_back(call);
                // A scripted error wins over a scripted answer for the same method.
                if (const auto error = errors.constFind(call.method); error != errors.constEnd())
                    reply->error(error->first, error->second);
                else
                    reply->success(answers.value(call.method));
            });
    }
    // Without this, later calls would reach a handler pointing to a destroyed object, and the
    // missing-plugin cases would find a host.
    ~FakeVisionHost() { PluginRegistry::instance().removeHandler(PluginRegistry::Side::Host, "quor_vision"); }

    int count(const QString &method) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [&](const MethodCall &c) { return c.method == method; }));
    }

    QHash<QString, QVariant> answers;
    QHash<QString, std::pair<QString, QString>> errors;
    std::vector<MethodCall> calls;
};

// The remembered capabilities outlive a single test, so they are dropped both before and after,
// and the order of tests does not matter.
class QuorVisionTest : public ::testing::Test {
protected:
    void SetUp() override { QuorVision::forgetCapabilities(); }
    void TearDown() override { QuorVision::forgetCapabilities(); }
};

// x is a QVariant so that a test can pass a value of the wrong type, such as a string; confidence,
// width and height are the same in every line.
QVariantMap textLine(const QVariant &x, const QString &text, double y)
{
    return {{"text", text}, {"confidence", 0.8}, {"x", x}, {"y", y}, {"w", 0.5}, {"h", 0.1}};
}

} // namespace

TEST_F(QuorVisionTest, CapabilitiesAreAskedOnceAndNotKeptWhenThePluginIsMissing)
{
    {
        // Without the plugin every call asks again and reads all flags as false.
        EXPECT_EQ(await(QuorVision::capabilities()), QuorVisionCapabilities{});
        FakeVisionHost host;
        // A null flag and the flags missing from the map must both read as false.
        host.answers["capabilities"] = QVariantMap{{"ocr", true}, {"barcode", true}, {"featurePrint", QVariant()}};
        const QuorVisionCapabilities expected{true, true, false, false, false};
        EXPECT_EQ(await(QuorVision::capabilities()), expected);
        EXPECT_EQ(await(QuorVision::capabilities()), expected);
        EXPECT_EQ(await(PlatformVisionService().capabilities()), (VisionCapabilities{true, true, false, false}));
        // The fake was asked three times, twice directly and once through the service, yet saw one
        // call. The question put before it existed left nothing behind, or the expected flags
        // would not have appeared.
        EXPECT_EQ(host.count("capabilities"), 1);
    }
    // Otherwise the flags kept from the block above would be returned and the new host would never
    // be asked.
    QuorVision::forgetCapabilities();
    FakeVisionHost host; // answers nothing: an absent map
    EXPECT_EQ(await(QuorVision::capabilities()), QuorVisionCapabilities{});
}

TEST_F(QuorVisionTest, ListAnswersSkipNonMapsAndFailWholeOnABadKey)
{
    static_assert(!std::is_base_of_v<std::exception, ChannelAnswerError>,
                  "a malformed answer must not be swallowed by code that skips reported failures");
    FakeVisionHost host;
    host.answers["recognizeText"] = QVariantList{"noise", textLine(0.1, "BLUE RIVER", 0.2), 7};
    // The string and the number around the one valid line are skipped without an error.
    const QList<RecognizedTextLine> lines = await(QuorVision::recognizeText("/photos/a.jpg"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], (RecognizedTextLine{"BLUE RIVER", 0.8, 0.2, 0.1}));
    EXPECT_EQ(host.calls.back().arguments,
              (QVariantMap{{"path", "/photos/a.jpg"},
                           {"languages", QStringList{"de-DE", "en-US", "fr-FR", "it-IT", "es-ES"}}}));

    struct Malformed {
        const char *method;
        QVariant answer;
        // Holding the call in a function delays it until its answer is scripted and lets
        // EXPECT_THROW catch what it throws.
        std::function<void()> call;
    };
    // One broken entry fails the whole list: the first case has a good line before the one whose x
    // is text. The others leave out the symbology, give a width of 10.5, a corner, vector or flag
    // of the wrong type, or no answer at all where one is required.
    const Malformed cases[] = {
        {"recognizeText", QVariantList{textLine(0.1, "A", 0.2), textLine("left", "B", 0.4)},
         [] { await(QuorVision::recognizeText("p")); }},
        {"detectBarcodes", QVariantList{QVariantMap{{"payload", "4006381333931"}, {"confidence", 1.0}}},
         [] { await(QuorVision::detectBarcodes("p")); }},
        {"cropPerspective", QVariantMap{{"path", "o"}, {"width", 10.5}, {"height", 8}, {"corrected", true}},
         [] { await(QuorVision::cropPerspective("p", "o")); }},
        {"cropPerspective", QVariant(), [] { await(QuorVision::cropPerspective("p", "o")); }},
        {"detectRectangle", QVariantMap{{"corners", QVariantList{0.1, "x"}}, {"confidence", 0.9}},
         [] { await(QuorVision::detectRectangle("p", {0, 0, 1, 1})); }},
        {"featurePrint", QVariantMap{{"vector", QVariantList{1.0}}, {"revision", 1}},
         [] { await(QuorVision::featurePrint("p")); }},
        {"cameraList", QVariantList{QVariantMap{{"id", "c1"}, {"name", "Desk"}, {"isDefault", "yes"}}},
         [] { await(QuorVision::cameraList()); }},
        {"cameraStart", QVariant(), [] { await(QuorVision::cameraStart()); }},
    };
    for (const Malformed &c : cases) {
        // Each case overwrites the script for its method, so two cases can use cropPerspective in
        // turn.
        host.answers[c.method] = c.answer;
        EXPECT_THROW(c.call(), ChannelAnswerError) << c.method;
    }
}

TEST_F(QuorVisionTest, ArgumentsAreSentAsTheHostExpectsThem)
{
    FakeVisionHost host;
    host.answers["cropPerspective"] = QVariantMap{{"path", "/out.jpg"}, {"width", 900}, {"height", 700}, {"corrected", true}};
    host.answers["cameraStart"] = QVariantMap{{"textureId", qint64(42)}, {"width", 1280}, {"height", 720}};
    PlatformVisionService service;

    EXPECT_EQ(await(service.cropCover("/in.jpg", "/out.jpg")), (CropResult{"/out.jpg", true}));
    // The whole map is compared, which also proves that no corners key is sent when none are
    // given; the host can then search by itself.
    EXPECT_EQ(host.calls.back().arguments, (QVariantMap{{"path", "/in.jpg"}, {"outPath", "/out.jpg"}, {"quality", 0.9}}));
    const QList<double> corners{0.1, 0.1, 0.9, 0.12, 0.88, 0.9, 0.12, 0.88};
    await(service.cropCover("/in.jpg", "/out.jpg", corners));
    EXPECT_EQ(host.calls.back().arguments.value("corners"),
              QVariant(QVariantList{0.1, 0.1, 0.9, 0.12, 0.88, 0.9, 0.12, 0.88}));

    // The answer has no value for the fourth field, which then stays empty instead of making the
    // answer malformed.
    EXPECT_EQ(await(QuorVision::cameraStart()), (CoverCameraInfo{42, 1280, 720, std::nullopt}));
    // Without a device the key is left out, not sent as null.
    EXPECT_TRUE(host.calls.back().arguments.isEmpty());
    await(QuorVision::cameraStart(QStringLiteral("cam-2")));
    EXPECT_EQ(host.calls.back().arguments, (QVariantMap{{"deviceId", "cam-2"}}));

    // The region is always sent; no rectangle found is none all the way up.
    EXPECT_EQ(await(service.detectCover("/in.jpg", {0.1, 0.2, 0.6, 0.5})), std::nullopt);
    // The rectangle travels as x, y, width and height, not as two corners. The fake has no script
    // for this method, so its null answer is what became nullopt above.
    EXPECT_EQ(host.calls.back().arguments.value("region"), QVariant(QVariantList{0.1, 0.2, 0.6, 0.5}));
}

TEST_F(QuorVisionTest, ServiceCarriesTheAnswersOver)
{
    FakeVisionHost host;
    host.answers["recognizeText"] = QVariantList{textLine(0.1, "ONE", 0.2), textLine(0.3, "TWO", 0.6)};
    // The second confidence is the integer 1, which must be accepted where a double is expected.
    host.answers["detectBarcodes"] = QVariantList{
        QVariantMap{{"payload", "4006381333931"}, {"symbology", "EAN13"}, {"confidence", 1.0}},
        QVariantMap{{"payload", "96385074"}, {"symbology", "EAN8"}, {"confidence", 1}}};
    host.answers["detectRectangle"] =
        QVariantMap{{"corners", QVariantList{0.1, 0.2, 0.9, 0.2, 0.9, 0.8, 0.1, 0.8}}, {"confidence", 0.7}};
    // The vector must be a QList<float>; the malformed cases above show a plain list of doubles
    // being refused. Both numbers are exact in binary, so they can be compared for equality.
    host.answers["featurePrint"] =
        QVariantMap{{"vector", QVariant::fromValue(QList<float>{0.25f, -1.5f})}, {"revision", 3}};
    PlatformVisionService service;

    // The last two numbers are the height and y. The second line shows this, as its x is 0.3 and
    // yet 0.1 and 0.6 arrive.
    EXPECT_EQ(await(service.recognizeText("p")), (QList<OcrLine>{{"ONE", 0.8, 0.1, 0.2}, {"TWO", 0.8, 0.1, 0.6}}));
    EXPECT_EQ(await(service.detectBarcodes("p")), (QStringList{"4006381333931", "96385074"}));
    EXPECT_EQ(await(service.detectCover("p", {0, 0, 1, 1})), (QList<double>{0.1, 0.2, 0.9, 0.2, 0.9, 0.8, 0.1, 0.8}));
    EXPECT_EQ(await(service.featurePrint("p")), (FeaturePrintPair{{0.25f, -1.5f}, 3}));
}

TEST_F(QuorVisionTest, HostErrorsArriveUnchangedAndOnlyCapabilitiesToleratesAMissingPlugin)
{
    {
        FakeVisionHost host;
        host.errors["detectBarcodes"] = {"bad_image", "Cannot read image at /x.png"};
        // The exception is caught by hand because EXPECT_THROW would check its type but not its
        // code and message.
        try {
            await(PlatformVisionService().detectBarcodes("/x.png"));
            FAIL() << "expected the host's error";
        } catch (const PlatformException &e) {
            EXPECT_EQ(e.code(), "bad_image");
            EXPECT_EQ(e.message(), "Cannot read image at /x.png");
        }
    }
    // The fake went out of scope with the block above, so no host answers now. Unlike the
    // capabilities query, these calls must report that instead of returning a default.
    EXPECT_THROW(await(PlatformVisionService().featurePrint("/x.png")), MissingPluginException);
    EXPECT_THROW(await(QuorVision::cameraStop()), MissingPluginException);
}
