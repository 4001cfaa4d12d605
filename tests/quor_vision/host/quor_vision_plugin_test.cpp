/*
 * Calls the vision plugin as the app does, by method name and argument map, and pins down its
 * answers: capabilities, error codes, exact messages and the order of replies. Most tests go
 * through the channel helpers of the fixture; one hands its arguments straight to the plugin and
 * catches the reply in a probe. Broken input is made on the spot, as a text file, a missing path,
 * a folder and a PNG with a false size.
 */
#include "vision_channel.h"

#include "scenes/scene_images.h"
#include "scenes/synthetic_cover.h"

#include <QBuffer>
#include <QFile>

#include <zlib.h>

#include <future>

using namespace quorvale;
using namespace quorvale::test;

namespace {

class VisionPluginChannelTest : public VisionChannelTest {
protected:
    // The file exists and can be opened but holds no picture, so a failure comes from decoding and
    // not from a missing file.
    QString textFile(const QString &name)
    {
        const QString path = folder.file(name);
        scenes::writeFile(path, "not a picture\n");
        return path;
    }
};

// Catches the answer of a direct call to the plugin, from whatever thread gives it.
class AnswerProbe final : public MethodReply {
public:
    void success(const QVariant &result) override { _answer.set_value({QStringLiteral("success"), result.toString()}); }
    void error(const QString &code, const QString &message, const QVariant &) override
    {
        _answer.set_value({code, message});
    }
    void notImplemented() override { _answer.set_value({QStringLiteral("notImplemented"), {}}); }

    // Blocks without a time limit until an answer arrives. It can be called once per probe,
    // because a promise hands out its future only once; a second answer would likewise make
    // set_value throw.
    std::pair<QString, QString> wait() { return _answer.get_future().get(); }

private:
    std::promise<std::pair<QString, QString>> _answer;
};

// A PNG whose header claims width × height pixels; the picture data itself is a single pixel.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // In a PNG the width stands at bytes 16 to 19 and the height at 20 to 23, highest byte first:
    // 20000 is written as 00 00 4E 20.
    QByteArray png = scenes::pngBytes(QImage(1, 1, QImage::Format_RGB32));
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    // The checksum covers the chunk type and its 13 data bytes, 12 to 28, so it must be computed
    // after the new size is in place. With the old checksum the header would be corrupt, and the
    // claimed size would not be what is tested.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(png.constData() + 12), 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

} // namespace

TEST_F(VisionPluginChannelTest, CapabilitiesAndScanDocumentAreAnsweredAtOnce)
{
    const QVariantMap expected{{"ocr", true}, {"barcode", true}, {"rectangle", true}, {"featurePrint", true},
                               {"documentCamera", false}};
    EXPECT_EQ(call("capabilities").toMap(), expected);
    EXPECT_EQ(call("capabilities").toMap(), expected);
    EXPECT_EQ(failure("scanDocument", {}),
              std::make_pair(QStringLiteral("unsupported"), QStringLiteral("Document camera is only available on iOS")));
}

TEST_F(VisionPluginChannelTest, MethodNamesMatchExactly)
{
    // Wrong case, a missing plural and an empty name each count as unknown methods.
    for (const char *name : {"RecognizeText", "featureprint", "detectBarcode", ""})
        EXPECT_THROW(call(name, {{"path", "x.png"}}), MissingPluginException) << name;
}

TEST_F(VisionPluginChannelTest, ArgumentsOfTheWrongShapeCountAsAbsent)
{
    // A list in place of the map is a call without arguments.
    host::QuorVisionPlugin plugin;
    auto probe = std::make_shared<AnswerProbe>();
    // The plugin is called directly because the arguments here are a list rather than a map. The
    // probe is shared, as the answer may come from another thread.
    plugin.handle("detectBarcodes", QVariantList{"path", "cover.png"}, probe);
    EXPECT_EQ(probe->wait(), std::make_pair(QStringLiteral("bad_args"), QStringLiteral("Missing 'path'")));

    const auto missingPath = std::make_pair(QStringLiteral("bad_args"), QStringLiteral("Missing 'path'"));
    for (const char *method : {"recognizeText", "detectBarcodes", "detectRectangle", "cropPerspective", "featurePrint"}) {
        // The number 42 is not turned into the text "42", and keys are case-sensitive, so both
        // calls end like one without a path.
        EXPECT_EQ(failure(method, {{"path", 42}}), missingPath) << method;
        EXPECT_EQ(failure(method, {{"Path", "cover.png"}}), missingPath) << method;
    }
}

TEST_F(VisionPluginChannelTest, UnreadableFilesNameTheirPathExactly)
{
    const QString text = textFile("Liner notes – Ü 1.txt");
    const QString missing = folder.file("no such cover.jpg");
    const QString huge = folder.file("huge.png");
    // 20000 × 20000 is 400 million pixels, about 1.6 GB at four bytes each, claimed by a file of a
    // few bytes.
    scenes::writeFile(huge, pngClaiming(20000, 20000));
    const QString out = folder.file("cut.jpg");
    // A cut to given corners reads only part of the picture, searching for them reads all of it.
    const QVariantList corners{0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1, 0.9};
    const std::pair<const char *, QVariantMap> calls[] = {
        {"recognizeText", {}}, {"detectBarcodes", {}}, {"detectRectangle", {}}, {"featurePrint", {}},
        {"cropPerspective", {{"outPath", out}}}, {"cropPerspective", {{"outPath", out}, {"corners", corners}}}};
    for (const QString &path : {text, missing, huge, folder.path()})
        for (auto [method, arguments] : calls) {
            arguments.insert("path", path);
            EXPECT_EQ(failure(method, arguments), std::make_pair(QStringLiteral("bad_image"),
                                                                 "Cannot read image at " + path))
                << method << " " << path.toStdString() << (arguments.contains("corners") ? " with corners" : "");
        }
    // All eight failed cuts named the same output file, and none may have created it.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(VisionPluginChannelTest, CropLooksForOutPathOnlyAfterTheImage)
{
    const QString image = save(scenes::renderCover(scenes::designCover(3), 200), "cover.png");
    const QString text = textFile("notes.txt");
    EXPECT_EQ(failure("cropPerspective", {}),
              std::make_pair(QStringLiteral("bad_args"), QStringLiteral("Missing 'path'")));
    // Both the picture and outPath are wrong here; bad_image shows that the picture is read first.
    EXPECT_EQ(failure("cropPerspective", {{"path", text}}).first, "bad_image");
    EXPECT_EQ(failure("cropPerspective", {{"path", image}, {"outPath", 7}}),
              std::make_pair(QStringLiteral("bad_args"), QStringLiteral("Missing 'outPath'")));
    // The folder "missing" does not exist, so everything up to writing the result succeeds.
    EXPECT_EQ(failure("cropPerspective", {{"path", image}, {"outPath", folder.file("missing/out.jpg")}}).first,
              "vision_error");
}

TEST_F(VisionPluginChannelTest, QueuedCallsAreAnsweredInCallOrderAlsoWhenTheFirstFails)
{
    const QImage photo = scenes::texturedBackground({2400, 1800}, 5);
    const QString big = save(photo, "photo.jpg");
    const QString small = save(scenes::renderCover(scenes::designCover(8), 300), "small.png");
    std::vector<QString> answered;
    // The parameters are taken by value because they must live on in the coroutine after the call
    // returns. The captured reference belongs to the lambda object, so run itself has to outlive
    // all three tasks.
    const auto run = [&answered](QString label, QString method, QVariantMap arguments) -> QCoro::Task<void> {
        const MethodChannel channel(host::QuorVisionPlugin::kChannel);
        try {
            co_await channel.invoke(method, arguments);
            answered.push_back(label);
        } catch (const PlatformException &e) {
            answered.push_back(label + " " + e.code());
        }
    };
    // The slowest first, and it fails only at its very end, when the JPEG cannot be written.
    auto first = run("crop", "cropPerspective", {{"path", big}, {"outPath", folder.file("none/out.jpg")}});
    // A QCoro task starts running when it is called, so all three requests are sent in this order
    // before the first await.
    auto second = run("barcodes", "detectBarcodes", {{"path", small}});
    auto third = run("print", "featurePrint", {{"path", small}});
    await(std::move(first), std::chrono::seconds(60));
    await(std::move(second), std::chrono::seconds(60));
    await(std::move(third), std::chrono::seconds(60));
    // Each coroutine adds its own label when its reply arrives, so the list shows the order of the
    // answers and not that of the awaits above.
    EXPECT_EQ(answered, std::vector<QString>({"crop vision_error", "barcodes", "print"}));
}
