/*
 * Checks the way from a photo file to search evidence: processPhoto crops, stores and reads one
 * picture, and evidenceFrom merges a front, a back and a typed barcode. Most tests pair the fake
 * vision service with a real image store, so both the logged calls and the files on disk can be
 * checked. The evidence test fills its photos by hand and touches no files. The last test swaps
 * the fake for the platform service, with the host plugin registered, and lets it read a drawn
 * cover.
 */
#include "services/scan/scan_pipeline.h"

#include "channel/plugin_registrar.h"
#include "channel/plugin_registry.h"
#include "quor_vision/host/quor_vision_plugin.h"
#include "quor_vision/lib/quor_vision.h"
#include "services/images/image_store.h"
#include "services/scan/scan_fakes.h"
#include "services/vision/platform_vision_service.h"

#include "scenes/scene_images.h"
#include "support/await.h"
#include "support/test_folder.h"

#include <QDir>
#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// A photo file of one colour; each colour gives other bytes and so another stored image.
QString photoFile(const TestFolder &folder, const QString &name, QColor color)
{
    QImage image(640, 640, QImage::Format_RGB32);
    image.fill(color);
    const QString path = folder.file(name);
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    return path;
}

// Photos handed in and stored images live in separate folders, so a path inside the store proves
// that the photo was taken over. The pipeline comes last because it is built from vision, images
// and temp.
class ScanPipelineTest : public ::testing::Test {
protected:
    TestFolder folder;
    TestFolder store;
    std::shared_ptr<FakeVision> vision = std::make_shared<FakeVision>();
    std::shared_ptr<ImageStore> images = std::make_shared<ImageStore>(store.path());
    QString temp = folder.file("work/tmp");
    ScanPipeline pipeline{vision, images, temp};

    ProcessedPhoto process(const QString &path, bool cropped, ImageKind kind)
    {
        // Waits for the coroutine to finish and lets its exception through, which the test with
        // the broken file relies on.
        return await(pipeline.processPhoto(path, cropped, kind));
    }
};

} // namespace

TEST_F(ScanPipelineTest, AFrontIsCroppedStoredReadAndDescribed)
{
    const QString front = photoFile(folder, "front.jpg", Qt::darkRed);
    // Five codes shrink to two: the first two are the same digits, 12345 is too short,
    // 4006381333932 ends in 2 where its check digit is 1, and the twelve-digit code gains a
    // leading 0.
    vision->codes.insert("front.jpg", {"4006381333931", "4 006381 333931", "12345", "4006381333932", "036000291452"});
    // The outer list holds one entry per recognition, so this is a single reading with one line.
    vision->textInOrder = {{OcrLine{"Night Ferry", 0.9, 0.1, 0.2}}};
    const ProcessedPhoto photo = process(front, false, ImageKind::front);

    EXPECT_TRUE(photo.cropped);
    EXPECT_EQ(photo.path, images->blobPath(photo.image.hash));
    EXPECT_TRUE(QFile::exists(photo.path));
    EXPECT_EQ(photo.image.kind, ImageKind::front);
    EXPECT_EQ(photo.image.source, ImageSource::photo);
    EXPECT_EQ(photo.dhash, photo.image.dhash);
    EXPECT_EQ(photo.barcodes, (QStringList{"4006381333931", "0036000291452"}));
    EXPECT_EQ(photo.ocrLines.size(), 1);
    EXPECT_EQ(photo.featureVector, (QList<float>{0.5f, 0.25f}));
    EXPECT_EQ(photo.featureRevision, 101);
    // Barcodes are read from the photo as handed in, text and print from the stored file; the
    // working copy of the crop does not stay behind.
    const QString stored = QFileInfo(photo.path).fileName();
    EXPECT_EQ(vision->calls, (QStringList{"crop:front.jpg", "barcodes:front.jpg", "text:" + stored, "print:" + stored}));
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
}

TEST_F(ScanPipelineTest, HandedInCropsAndBackPhotosSkipTheirSteps)
{
    // The flag says that the file is already a crop, so the result counts as cropped although no
    // crop step ran.
    const ProcessedPhoto cropped = process(photoFile(folder, "a.jpg", Qt::darkBlue), true, ImageKind::front);
    EXPECT_TRUE(cropped.cropped);
    EXPECT_FALSE(vision->calls.contains("crop:a.jpg"));

    // The front just processed has logged a print step, which would spoil the check on the back
    // photo below.
    vision->calls.clear();
    // The crop step still runs but reports that it corrected nothing, and cropped follows that
    // report.
    vision->cropCorrects = false;
    const ProcessedPhoto back = process(photoFile(folder, "b.jpg", Qt::darkGreen), false, ImageKind::back);
    EXPECT_FALSE(back.cropped);
    EXPECT_EQ(back.image.kind, ImageKind::back);
    EXPECT_FALSE(back.featureVector);
    EXPECT_FALSE(std::any_of(vision->calls.begin(), vision->calls.end(), [](const QString &c) { return c.startsWith("print"); }));
}

TEST_F(ScanPipelineTest, FailingVisionStepsLeaveTheirPartEmptyAndTheStoredPhotoStands)
{
    vision->failing = {"crop", "barcodes", "text", "print"};
    // Codes and text are scripted even though their steps fail, so the empty results below come
    // from the failures and not from a fake with nothing to say.
    vision->codes.insert("c.jpg", {"4006381333931"});
    vision->textInOrder = {{OcrLine{"Night Ferry", 0.9, 0.1, 0.2}}};
    const ProcessedPhoto photo = process(photoFile(folder, "c.jpg", Qt::darkCyan), false, ImageKind::front);
    EXPECT_TRUE(QFile::exists(photo.path));
    EXPECT_FALSE(photo.cropped);
    EXPECT_TRUE(photo.barcodes.isEmpty());
    EXPECT_TRUE(photo.ocrLines.isEmpty());
    EXPECT_FALSE(photo.featureVector);

    // Without any capability the photo is only stored.
    vision->failing.clear();
    vision->calls.clear();
    // The fake throws before it takes a list from textInOrder, so the scripted text is still
    // waiting. An empty call log therefore shows that no step was tried, not that one found
    // nothing.
    vision->caps = {};
    const ProcessedPhoto plain = process(photoFile(folder, "d.jpg", Qt::darkMagenta), false, ImageKind::front);
    EXPECT_TRUE(vision->calls.isEmpty());
    EXPECT_FALSE(plain.cropped);
    EXPECT_TRUE(QFile::exists(plain.path));
}

TEST_F(ScanPipelineTest, AFileThatCannotBeStoredFailsTheWhole)
{
    const QString broken = brokenPicture(folder.file("broken.jpg"));
    EXPECT_THROW(process(broken, false, ImageKind::front), std::exception);
    // The fake crop copies any file without looking inside it, so a working copy has to be removed
    // on the failing path too.
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
}

TEST(ScanEvidenceAssembly, BarcodesTextAndFeaturesComeFromTheirPhotos)
{
    EXPECT_TRUE(ScanPipeline::evidenceFrom().isEmpty());

    ProcessedPhoto front;
    front.path = "front";
    front.barcodes = {"4006381333931"};
    front.ocrLines = {OcrLine{"Night Ferry", 0.9, 0.1, 0.1}};
    front.dhash = 42;
    front.featureVector = QList<float>{1.0f};
    front.featureRevision = 101;
    ProcessedPhoto back;
    back.path = "back";
    back.barcodes = {"0036000291452"};
    // The back's title line is taller than the front's, yet it must not become a title, whereas
    // the catalogue number is taken from the back.
    back.ocrLines = {OcrLine{"Back Side Title", 0.9, 0.2, 0.1}, OcrLine{"HR 1001", 0.9, 0.05, 0.5}};

    const ScanEvidence both = ScanPipeline::evidenceFrom(front, back, std::nullopt, MediaType::cd);
    // The back's code wins although the front carries a valid one of its own.
    EXPECT_EQ(both.barcode, "0036000291452"); // the back's first
    EXPECT_EQ(both.ocr.titleLines, QStringList{"Night Ferry"});
    EXPECT_EQ(both.ocr.catalogNumbers, QStringList{"HR 1001"});
    EXPECT_EQ(both.dhash, 42);
    EXPECT_EQ(both.featureRevision, 101);
    EXPECT_EQ(both.frontPath, "front");
    EXPECT_EQ(both.backPath, "back");
    EXPECT_EQ(both.preferredMedia, MediaType::cd);

    EXPECT_EQ(ScanPipeline::evidenceFrom(front, back, QStringLiteral("0 36000 29145 2x")).barcode, "0036000291452");
    // A typed text without digits counts as no barcode, and with no back given the front's code is
    // used.
    EXPECT_EQ(ScanPipeline::evidenceFrom(front, std::nullopt, QStringLiteral("none")).barcode, "4006381333931");
    const ScanEvidence backOnly = ScanPipeline::evidenceFrom(std::nullopt, back);
    // Titles and the feature vector come from the front alone, but the back's barcode and
    // catalogue number are enough to make the evidence non-empty.
    EXPECT_TRUE(backOnly.ocr.titleLines.isEmpty());
    EXPECT_FALSE(backOnly.featureVector);
    EXPECT_FALSE(backOnly.isEmpty());
}

// The host's real vision plugin on a generated cover: its barcode and title reach the evidence.
TEST(ScanPipelineWithThePlugin, AGeneratedCoverGivesItsBarcodeAndTitle)
{
    QObject owner;
    host::PluginRegistrar registrar(QStringLiteral("QuorVisionPlugin"), &owner);
    host::QuorVisionPlugin::registerWith(registrar);
    // Repeated at the end after the handler is removed, so that capabilities remembered with or
    // without the plugin do not carry over from one test to the next.
    QuorVision::forgetCapabilities();

    TestFolder folder;
    QImage cover(1400, 1400, QImage::Format_RGB32);
    cover.fill(QColor(236, 228, 210));
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&cover);
        painter.setPen(Qt::black);
        QFont font(QStringLiteral("Noto Sans"));
        font.setBold(true);
        // The title is drawn at 110 pixels and the artist at 70, because taller lines rank first
        // and the last checks expect the title in front. The painter keeps its own copy of the
        // font, so each new size needs another setFont.
        font.setPixelSize(110);
        painter.setFont(font);
        painter.drawText(QPoint(120, 300), QStringLiteral("MIDNIGHT HARBOUR"));
        font.setPixelSize(70);
        painter.setFont(font);
        painter.drawText(QPoint(120, 480), QStringLiteral("Lantern Orchestra"));
        painter.drawImage(QPoint(700, 950), scenes::barcodeImage(ZXing::BarcodeFormat::EAN13, "4006381333931", 5, 260));
    }
    const QString path = folder.file("cover.jpg");
    ASSERT_TRUE(cover.save(path, "JPEG", 92));

    auto images = std::make_shared<ImageStore>(folder.file("images"));
    ScanPipeline pipeline(std::make_shared<PlatformVisionService>(), images, folder.file("tmp"));
    // Passing true skips the crop, so the drawn cover is read as a whole. Real recognition is
    // slow, hence the limit of 120 seconds.
    const ProcessedPhoto photo = await(pipeline.processPhoto(path, true, ImageKind::front), std::chrono::seconds(120));
    const ScanEvidence evidence = ScanPipeline::evidenceFrom(photo, std::nullopt, std::nullopt, MediaType::vinyl);

    EXPECT_EQ(evidence.effectiveBarcode(), "4006381333931");
    // Stops the test here when nothing was read, since first() must not be called on an empty
    // list.
    ASSERT_FALSE(evidence.ocr.titleLines.isEmpty());
    EXPECT_EQ(evidence.ocr.titleLines.first(), "MIDNIGHT HARBOUR");
    EXPECT_TRUE(evidence.featureVector);
    EXPECT_FALSE(evidence.isEmpty());

    // The registry is shared by the whole process, so a handler left in it would still answer in
    // later tests after owner and registrar are gone.
    PluginRegistry::instance().removeHandler(PluginRegistry::Side::Host, host::QuorVisionPlugin::kChannel);
    QuorVision::forgetCapabilities();
}
