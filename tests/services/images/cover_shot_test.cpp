/*
 * Exercises the path of a cover shot from photo to stored picture, first its arithmetic and pixel
 * rules on in-memory matrices, then the whole processor on JPEG files in a temporary folder. The
 * processor takes its detector and cropper as callbacks, so FakeVision stands in for both,
 * supplies the answers and records the arguments. A detector answer of eight values leads through
 * the cropper, while other answers fall back to the format's centred frame. Shots from process()
 * feed adjust() and merge(), so the later checks depend on the kind, raw path and corners that the
 * earlier calls returned.
 */
#include "services/images/cover_shot.h"

#include "support/await.h"
#include "support/test_folder.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// The tolerance covers the expected values, which are rounded to a few decimals. Each side is
// checked without stopping, and a failure prints the whole rectangle.
void expectRect(const NormRect &actual, const NormRect &expected)
{
    EXPECT_NEAR(actual.left, expected.left, 1e-4) << actual.toString().toStdString();
    EXPECT_NEAR(actual.top, expected.top, 1e-4) << actual.toString().toStdString();
    EXPECT_NEAR(actual.width, expected.width, 1e-4) << actual.toString().toStdString();
    EXPECT_NEAR(actual.height, expected.height, 1e-4) << actual.toString().toStdString();
}

// OpenCV takes rows before columns, so height comes first here although the helper's parameters
// start with width.
cv::Mat filled(int width, int height, cv::Vec3b rgb)
{
    return cv::Mat(height, width, CV_8UC3, cv::Scalar(rgb[0], rgb[1], rgb[2]));
}

QString writePicture(const TestFolder &folder, const QString &name, QSize size, QColor colour = QColor(90, 60, 40))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.file(name);
    image.save(path, "JPEG", 95);
    return path;
}

// A detector and cropper that note what they were asked and answer as told.
struct FakeVision {
    // What the detector answers on its next call; nullopt means that it found nothing. It is read
    // at the time of the call, so a test can change it between two shots.
    std::optional<QList<double>> corners;
    // One entry per detector call, as left, top, width and height in fractions of the picture.
    QList<QList<double>> regions;
    // The corners handed to the cropper, one entry per call; still empty when a shot was cut by
    // its frame.
    QList<QList<double>> cropped;

    // Both callbacks capture this, so the FakeVision must stay in place and outlive the processor
    // made from it.
    CoverShotProcessor processor(const QString &folder)
    {
        return CoverShotProcessor(
            [this](QString, QList<double> region) -> QCoro::Task<std::optional<QList<double>>> {
                regions.append(region);
                const std::optional<QList<double>> answer = corners;
                co_return answer;
            },
            [this](QString source, QString out, QList<double> at) -> QCoro::Task<QString> {
                cropped.append(at);
                // The fake crop is an unchanged copy, so the picture that comes back has the
                // source's size whatever corners were given. QFile::copy does not replace an
                // existing target.
                QFile::copy(source, out);
                co_return out;
            },
            folder + QStringLiteral("/camera"));
    }
};

} // namespace

TEST(CoverShotGeometry, FramesAndSearchRegionsFollowThePartsExamples)
{
    struct Case {
        CoverFormat format;
        double aspect;
        NormRect frame;
        std::optional<NormRect> region;
    };
    // The frame fills 0.84 of the tighter side and is centred. LP at 4:3: width 0.84 ÷ 1.3333 =
    // 0.63, left (1 − 0.63) ÷ 2 = 0.185. CD at 0.75: height 0.84 × 0.75 ÷ 1.136 = 0.554577. The
    // search region adds 15 % of the frame's size on each side and is cut at the picture's edges:
    // 0.185 − 0.0945 = 0.0905, while the top, 0.08 − 0.126, becomes 0.
    const QList<Case> cases{
        {CoverFormat::lp, 4.0 / 3.0, {0.185, 0.08, 0.63, 0.84}, NormRect{0.0905, 0, 0.819, 1.0}},
        {CoverFormat::cd, 4.0 / 3.0, {0.14216, 0.08, 0.71568, 0.84}, NormRect{0.034808, 0, 0.930384, 1.0}},
        {CoverFormat::cd, 0.75, {0.08, 0.222711, 0.84, 0.554577}, std::nullopt},
        {CoverFormat::lp, 1.0, {0.08, 0.08, 0.84, 0.84}, NormRect{0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        const NormRect frame = frameFor(c.format, c.aspect);
        expectRect(frame, c.frame);
        if (c.region)
            expectRect(frame.expanded(), *c.region);
    }
    const NormRect frame{0.1, 0.2, 0.3, 0.4};
    // Corners run clockwise from the top left as x, y pairs. The comparison is exact, so the
    // bottom edge has to be written as the double that 0.2 + 0.4 gives.
    EXPECT_EQ(frameCorners(frame), QList<double>({0.1, 0.2, 0.4, 0.2, 0.4, 0.6000000000000001, 0.1, 0.6000000000000001}));
    EXPECT_EQ(frame.toList(), QList<double>({0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(frame.toString(), QStringLiteral("NormRect(0.1, 0.2, 0.3, 0.4)"));
}

TEST(CoverShotGeometry, PicturesFitTheFormatAtMost1800PixelsLong)
{
    struct Case {
        QSize in;
        CoverFormat format;
        QSize out;
    };
    // The longer input side, at most 1800, becomes the output width, whichever way the photo is
    // turned; the height follows from the format. For a CD 1800 ÷ 1.136 = 1584.5 rounds to 1585,
    // and 1200 ÷ 1.136 = 1056.3 to 1056.
    const QList<Case> cases{
        {{4032, 3024}, CoverFormat::cd, {1800, 1585}}, {{4032, 3024}, CoverFormat::lp, {1800, 1800}},
        {{3024, 4032}, CoverFormat::cd, {1800, 1585}}, {{1000, 700}, CoverFormat::lp, {1000, 1000}},
        {{900, 1200}, CoverFormat::cd, {1200, 1056}},  {{1, 1}, CoverFormat::lp, {1, 1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fitSize(c.in, c.format), c.out) << c.in.width() << "x" << c.in.height();
        const cv::Mat fitted = fitToFormat(filled(c.in.width(), c.in.height(), {10, 20, 30}), c.format);
        EXPECT_EQ(QSize(fitted.cols, fitted.rows), c.out);
    }
    const cv::Mat exact = filled(1800, 1585, {1, 2, 3});
    // Equal data pointers show that a picture already of the right size is handed back without
    // copying its pixels.
    EXPECT_EQ(fitToFormat(exact, CoverFormat::cd).data, exact.data) << "left unchanged";
}

TEST(CoverShotGeometry, CroppingStaysInsideThePicture)
{
    const cv::Mat picture = filled(200, 100, {5, 5, 5});
    struct Case {
        NormRect rect;
        cv::Rect expected;
    };
    // On 200 × 100 pixels, 0.9 and 0.9 start at (180, 90), and the 100 × 50 pixels asked for are
    // cut to the 20 × 10 that remain. A rectangle without any size still gives one pixel, so the
    // result is not empty.
    const QList<Case> cases{
        {{0.25, 0.5, 0.5, 0.25}, {50, 50, 100, 25}},
        {{0.9, 0.9, 0.5, 0.5}, {180, 90, 20, 10}},
        // Starting at the right and bottom edges: one pixel of the picture, not one beyond it.
        {{1.0, 1.0, 0.2, 0.2}, {199, 99, 1, 1}},
        {{0.0, 0.0, 0.0, 0.0}, {0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        const cv::Mat part = cropNormalized(picture, c.rect);
        EXPECT_EQ(QSize(part.cols, part.rows), QSize(c.expected.width, c.expected.height)) << c.rect.toString().toStdString();
    }
    // Matrices share their pixels when assigned, so a clone is marked. The mark sits at row 99,
    // column 199, the last pixel, and proves the position of the crop as well as its size.
    cv::Mat marked = picture.clone();
    marked.at<cv::Vec3b>(99, 199) = {250, 1, 1};
    EXPECT_EQ(cropNormalized(marked, {1.0, 1.0, 0.2, 0.2}).at<cv::Vec3b>(0, 0), cv::Vec3b(250, 1, 1));
}

TEST(CoverShotGlare, BrightColourlessPixelsAreGlareAndTheShareIsBounded)
{
    EXPECT_TRUE(isGlare({250, 238, 230}));  // luminance 240.676, spread 20
    // Its luminance of about 242.9 would be enough, so the spread alone rules it out; the next
    // value has no spread and fails on luminance alone. With 240 accepted below, the brightness
    // limit is inclusive.
    EXPECT_FALSE(isGlare({255, 240, 226})); // spread 29
    EXPECT_FALSE(isGlare({239, 239, 239}));
    EXPECT_TRUE(isGlare({240, 240, 240}));

    // Both ends of the range count as glare, 0.004 and 0.3; a smaller or larger share does not.
    for (const auto &[share, offered] : {std::pair{0.0039, false}, {0.004, true}, {0.3, true}, {0.31, false}}) {
        ProcessedShot shot;
        shot.glare = share;
        EXPECT_EQ(shot.hasGlare(), offered) << share;
    }

    // Every second pixel of every second row is visited.
    cv::Mat picture = filled(4, 4, {0, 0, 0});
    // The visited pixels of this 4 × 4 picture are those at rows and columns 0 and 2. The first
    // two white pixels lie between them and leave the share at 0; the one at (2, 2) is one of
    // four, hence 0.25.
    picture.at<cv::Vec3b>(1, 1) = {255, 255, 255};
    picture.at<cv::Vec3b>(3, 0) = {255, 255, 255};
    EXPECT_EQ(detectGlare(picture).share, 0.0);
    picture.at<cv::Vec3b>(2, 2) = {255, 255, 255};
    EXPECT_EQ(detectGlare(picture).share, 0.25);
    EXPECT_EQ(detectGlare(cv::Mat()).share, 0.0);
}

TEST(CoverShotGlare, MergingTakesTheMedianOfGlareFreePixelsElseTheDarkest)
{
    const cv::Vec3b glare{255, 255, 255};
    const cv::Vec3b brightGlare{250, 250, 250};
    const cv::Vec3b dark{40, 40, 40};
    const cv::Vec3b mid{90, 90, 90};
    const cv::Vec3b light{160, 160, 160};
    // Shots of a single pixel make the merged pixel the direct result of the rule for one
    // position.
    auto three = [](cv::Vec3b a, cv::Vec3b b, cv::Vec3b c) {
        return std::vector<cv::Mat>{filled(1, 1, a), filled(1, 1, b), filled(1, 1, c)};
    };
    struct Case {
        const char *name;
        std::vector<cv::Mat> shots;
        cv::Vec3b expected;
    };
    // Free values 160, 40 and 90 have the median 90. With one shot lost to glare, two free values
    // remain and the darker wins, 90 over 160. If all are glare, 250 is darker than 255.
    const std::vector<Case> cases{
        {"median of three", three(light, dark, mid), mid},
        {"glare in the first: the darker of the others", three(glare, light, mid), mid},
        {"glare in all: the darkest", three(glare, brightGlare, glare), brightGlare},
        {"one free pixel", three(glare, light, glare), light},
        {"two shots: the darker", {filled(1, 1, light), filled(1, 1, dark)}, dark},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mergeWithoutGlare(c.shots).at<cv::Vec3b>(0, 0), c.expected) << c.name;

    // Other sizes follow the first shot's.
    const cv::Mat merged = mergeWithoutGlare({filled(4, 3, dark), filled(8, 6, dark), filled(2, 2, dark)});
    EXPECT_EQ(QSize(merged.cols, merged.rows), QSize(4, 3));
    const cv::Mat single = filled(2, 2, light);
    // A single shot needs no merging and comes back with the same pixel data.
    EXPECT_EQ(mergeWithoutGlare({single}).data, single.data);
    try {
        // The failure below is reached only if nothing was thrown; catching by hand allows the
        // message to be checked too.
        mergeWithoutGlare({});
        ADD_FAILURE();
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "no shots");
    }
}

TEST(CoverShotProcessing, SevenDetectorValuesCountAsNoDetection)
{
    TestFolder folder;
    const QString picture = writePicture(folder, "photo.jpg", {400, 300});
    FakeVision vision;
    // Four corners need eight numbers, so this answer lacks the last y.
    vision.corners = QList<double>{0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1};
    const CoverShotProcessor processor = vision.processor(folder.path());
    const ProcessedShot shot = await(processor.process(picture, CoverFormat::lp));
    EXPECT_EQ(shot.crop, ShotCrop::frame);
    EXPECT_TRUE(vision.cropped.isEmpty());
    ASSERT_EQ(vision.regions.size(), 1);
    // The detector is asked about the enlarged LP frame for a 4:3 photo, not about the whole
    // picture.
    EXPECT_NEAR(vision.regions[0][0], 0.0905, 1e-9);
    EXPECT_NEAR(vision.regions[0][2], 0.819, 1e-9);
    EXPECT_EQ(shot.corners, frameCorners(frameFor(CoverFormat::lp, 4.0 / 3.0)));
    EXPECT_NEAR(shot.aspect, 4.0 / 3.0, 1e-9);
    ASSERT_TRUE(shot.rawPath);
    EXPECT_TRUE(shot.rawPath->startsWith(folder.path() + "/camera/shot_"));
    EXPECT_TRUE(shot.rawPath->endsWith("_raw.jpg"));
    // The frame of 252 × 252 pixels is cut and kept at its size.
    EXPECT_EQ(QImage(shot.path).size(), QSize(252, 252));
}

TEST(CoverShotProcessing, EightValuesStraightenAdjustAndMergeKeepTheirKinds)
{
    TestFolder folder;
    // 568 ÷ 500 is exactly the CD's 1.136, so the copy made by the fake cropper needs no further
    // fitting.
    const QString picture = writePicture(folder, "photo.jpg", {568, 500});
    FakeVision vision;
    vision.corners = QList<double>{0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1, 0.9};
    const CoverShotProcessor processor = vision.processor(folder.path());
    const ProcessedShot detected = await(processor.process(picture, CoverFormat::cd));
    EXPECT_EQ(detected.crop, ShotCrop::detected);
    EXPECT_EQ(detected.corners, vision.corners);
    EXPECT_EQ(detected.format, CoverFormat::cd);
    EXPECT_EQ(QImage(detected.path).size(), QSize(568, 500)) << "the CD's aspect, 568 ÷ 1.136";

    const QList<double> manualCorners{0.2, 0.2, 0.8, 0.2, 0.8, 0.8, 0.2, 0.8};
    const ProcessedShot adjusted = await(processor.adjust(detected, manualCorners));
    EXPECT_EQ(adjusted.crop, ShotCrop::manual);
    // An adjusted shot keeps the raw path of the shot it came from, so the corners can be set
    // again from the same photo.
    EXPECT_EQ(adjusted.rawPath, detected.rawPath);
    EXPECT_EQ(vision.cropped.last(), manualCorners);

    // The processor already exists; the next shot sees this change because the callback reads the
    // member when called.
    vision.corners = std::nullopt;
    const ProcessedShot framed = await(processor.process(picture, CoverFormat::cd));
    const ProcessedShot merged = await(processor.merge({detected, framed, adjusted}));
    // One framed shot among the three makes the merged one framed; without it, detected and manual
    // together give detected, as checked below.
    EXPECT_EQ(merged.crop, ShotCrop::frame);
    EXPECT_FALSE(merged.rawPath);
    EXPECT_FALSE(merged.corners);
    EXPECT_EQ(merged.aspect, 1.0);
    EXPECT_EQ(merged.format, CoverFormat::cd);
    EXPECT_TRUE(merged.path.endsWith("_merged.jpg"));
    EXPECT_EQ(await(processor.merge({detected, adjusted})).crop, ShotCrop::detected);
    // The merged shot has neither a raw path nor corners, so adjusting it is refused.
    EXPECT_THROW(await(processor.adjust(merged, manualCorners)), std::invalid_argument);
}

TEST(CoverShotProcessing, UnreadablePicturesFailWithTheirMessages)
{
    TestFolder folder;
    const QString text = folder.file("note.jpg");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes the buffered bytes out before the processor opens the file.
    file.close();
    FakeVision vision;
    const CoverShotProcessor processor = vision.processor(folder.path());
    try {
        await(processor.process(text, CoverFormat::lp));
        ADD_FAILURE();
    } catch (const ShotFormatError &e) {
        EXPECT_STREQ(e.what(), "Bild nicht lesbar");
    }
    ProcessedShot shot;
    shot.path = text;
    try {
        await(processor.merge({shot, shot}));
        ADD_FAILURE();
    } catch (const ShotFormatError &e) {
        // Merging several files names the unreadable one in its message, while process() gives the
        // bare text.
        EXPECT_EQ(QString::fromUtf8(e.what()), "Bild nicht lesbar: " + text);
    }
}
