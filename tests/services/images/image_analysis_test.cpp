// Processing of incoming pictures: stored sizes, orientation, hashes, colours and refused input.
#include "image_fixtures.h"

#include "services/images/image_analysis.h"
#include "services/images/image_codec.h"
#include "services/images/image_errors.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>

#include <cmath>

#include <functional>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// A picture of any size with content, made quickly by scaling a small gradient up.
QImage photo(int width, int height)
{
    return horizontalGradient(64, 48).scaled(width, height);
}

struct SizeCase {
    QSize input;
    QSize full;
    QSize thumbnail;
};

class ProcessedSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(ProcessedSizes, FullImageAndThumbnailHaveTheExpectedSizes)
{
    const SizeCase c = GetParam();
    const ProcessedImage processed = processImage(jpeg(photo(c.input.width(), c.input.height())));
    EXPECT_EQ(QSize(processed.width, processed.height), c.full);
    EXPECT_EQ(sizeOf(processed.fullJpeg), c.full);
    EXPECT_EQ(sizeOf(processed.thumbnailJpeg), c.thumbnail);
    EXPECT_EQ(QSize(processed.quality.width, processed.quality.height), c.full);
}

INSTANTIATE_TEST_SUITE_P(ImageAnalysis, ProcessedSizes,
    testing::Values(
        // Near-square photos become exact squares; just outside the tolerance they keep proportions.
        SizeCase{{1000, 1050}, {1050, 1050}, {360, 360}},
        SizeCase{{1000, 1070}, {1000, 1070}, {336, 360}},
        SizeCase{{3000, 3100}, {1600, 1600}, {360, 360}},
        // Large photos shrink to 1600 on the longer side.
        SizeCase{{4000, 3000}, {1600, 1200}, {360, 270}},
        SizeCase{{1200, 3000}, {640, 1600}, {144, 360}},
        // Small pictures keep their size, and so do their thumbnails.
        SizeCase{{300, 200}, {300, 200}, {300, 200}},
        SizeCase{{500, 500}, {500, 500}, {360, 360}}));

TEST(ImageAnalysis, ExifOrientationTurnsThePictureUpright)
{
    // Stored landscape, left red and right blue; orientation 6 shows it turned a quarter clockwise,
    // so the left half ends up on top.
    const QImage stored = pictureOf(60, 30, [](int x, int) { return x < 30 ? QColor(Qt::red) : QColor(Qt::blue); });
    const QByteArray bytes = withExifOrientation(jpeg(stored), 6);

    const ProcessedImage processed = processImage(bytes);
    EXPECT_EQ(QSize(processed.width, processed.height), QSize(30, 60));
    const QImage full = QImage::fromData(processed.fullJpeg);
    EXPECT_GT(full.pixelColor(15, 5).red(), 200);
    EXPECT_LT(full.pixelColor(15, 5).blue(), 60);
    EXPECT_GT(full.pixelColor(15, 55).blue(), 200);
    EXPECT_LT(full.pixelColor(15, 55).red(), 60);

    // A thumbnail of received bytes is made from the picture as stored.
    EXPECT_EQ(sizeOf(makeThumbnail(bytes)), QSize(60, 30));
}

// A thumbnail is decoded at a fraction of the picture's size: it keeps the picture's proportions
// and what stands where, and a picture already small enough keeps its size.
TEST(ImageAnalysis, ThumbnailsOfReceivedPicturesKeepProportionsAndContent)
{
    const struct {
        QSize picture;
        QSize thumbnail;
    } cases[] = {
        {{1600, 1000}, {360, 225}}, {{1000, 1600}, {225, 360}}, {{721, 721}, {360, 360}},
        {{361, 300}, {360, 299}},   {{200, 100}, {200, 100}},
    };
    for (const auto &c : cases) {
        // Left third red, the rest blue.
        const int edge = c.picture.width() / 3;
        const QImage picture = pictureOf(c.picture.width(), c.picture.height(), [edge](int x, int) {
            return x < edge ? QColor(Qt::red) : QColor(Qt::blue);
        });
        const QImage thumbnail = QImage::fromData(makeThumbnail(jpeg(picture)));
        ASSERT_EQ(thumbnail.size(), c.thumbnail) << c.picture.width() << "x" << c.picture.height();
        const int middle = thumbnail.height() / 2;
        EXPECT_GT(thumbnail.pixelColor(thumbnail.width() / 6, middle).red(), 200);
        EXPECT_LT(thumbnail.pixelColor(thumbnail.width() / 6, middle).blue(), 60);
        EXPECT_GT(thumbnail.pixelColor(thumbnail.width() * 5 / 6, middle).blue(), 200);
        EXPECT_LT(thumbnail.pixelColor(thumbnail.width() * 5 / 6, middle).red(), 60);
    }
}

// Thumbnails are as close to the picture averaged down to their size as Qt's reader scaling it while
// decoding, whichever way it is stored: at an eighth of its resolution that is just large enough and
// then resized, at one eighth and averaged, kept at its size, grey, progressive, or with damaged data
// that only Qt's reader decodes.
TEST(ImageAnalysis, ThumbnailsLookLikeThePictureAveragedDown)
{
    // Detail at several scales: a gradient, rings and a fine check that a careless resize aliases.
    const auto detailed = [](int width, int height) {
        return pictureOf(width, height, [=](int x, int y) {
            const int ring = int(std::hypot(x - width / 3, y - height / 2)) / 9 % 2;
            const int check = (x / 3 + y / 3) % 2;
            return QColor(255 * x / width, ring ? 220 : 40, check ? 160 : 96);
        });
    };
    const auto progressive = [](const QImage &image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.setProgressiveScanWrite(true);
        writer.write(image);
        return bytes;
    };
    const auto damaged = [](QByteArray bytes) {
        // A run of bytes in the middle of the scan data, past every header.
        for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 40; ++i)
            bytes[i] = char(0x11);
        return bytes;
    };
    const auto qtScaled = [](const QByteArray &bytes, QSize size) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setScaledSize(size);
        return rgb(reader.read().convertToFormat(QImage::Format_RGB888));
    };
    // The mean difference per channel.
    const auto difference = [](const cv::Mat &a, const cv::Mat &b) {
        return cv::mean(cv::abs(cv::Mat_<cv::Vec3s>(a) - cv::Mat_<cv::Vec3s>(b)));
    };
    const QImage landscape = detailed(1000, 600);
    const struct {
        const char *name;
        QByteArray bytes;
        QSize thumbnail;
    } cases[] = {
        {"landscape, decoded at five eighths", jpeg(landscape), {360, 216}},
        {"portrait", jpeg(detailed(450, 800)), {203, 360}},
        {"far larger, decoded at one eighth", jpeg(detailed(4000, 3000)), {360, 270}},
        {"small enough already", jpeg(detailed(300, 200)), {300, 200}},
        {"grey", jpeg(detailed(900, 900).convertToFormat(QImage::Format_Grayscale8)), {360, 360}},
        {"progressive", progressive(landscape), {360, 216}},
        {"damaged scan data", damaged(jpeg(landscape)), {360, 216}},
    };
    for (const auto &c : cases) {
        const cv::Mat thumbnail = decodeImage(makeThumbnail(c.bytes), DecodeOrientation::asStored);
        ASSERT_EQ(QSize(thumbnail.cols, thumbnail.rows), c.thumbnail) << c.name;
        cv::Mat averaged;
        cv::resize(decodeImage(c.bytes, DecodeOrientation::asStored), averaged, thumbnail.size(), 0, 0, cv::INTER_AREA);
        // Qt's scaled picture stored as a thumbnail is, too.
        const cv::Scalar ours = difference(thumbnail, averaged);
        const cv::Scalar qts = difference(
            decodeImage(encodeJpeg(qtScaled(c.bytes, c.thumbnail), kThumbnailJpegQuality), DecodeOrientation::asStored),
            averaged);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_LT(ours[channel], qts[channel] * 1.1 + 0.5) << c.name << ", channel " << channel << ", Qt's " << qts[channel];
    }
}

TEST(ImageAnalysis, TransparentAndGreyPicturesBecomeThreeChannelJpegs)
{
    QImage transparent(40, 20, QImage::Format_ARGB32);
    transparent.fill(QColor(10, 200, 30, 0));
    QImage grey(40, 20, QImage::Format_Grayscale8);
    grey.fill(90);
    for (const QImage &image : {transparent, grey}) {
        const ProcessedImage processed = processImage(png(image));
        EXPECT_EQ(sizeOf(processed.fullJpeg), QSize(40, 20));
        EXPECT_FALSE(QImage::fromData(processed.fullJpeg).hasAlphaChannel());
    }
}

// A 9 x 8 grid of 10-pixel grey cells; the hash compares neighbouring cells of each row.
QImage cells(const std::function<int(int column, int row)> &greyOf)
{
    return pictureOf(90, 80, [&](int x, int y) {
        const int grey = greyOf(x / 10, y / 10);
        return QColor(grey, grey, grey);
    });
}

TEST(ImageAnalysis, DifferenceHashOfKnownPatterns)
{
    const auto falling = [](int column, int) { return 200 - 20 * column; };
    const auto rising = [](int column, int) { return 20 + 20 * column; };
    struct Case {
        const char *name;
        QImage picture;
        qint64 hash;
    } cases[] = {
        {"every row falls", cells(falling), -1},
        {"every row rises", cells(rising), 0},
        {"even rows fall", cells([&](int c, int r) { return r % 2 == 0 ? falling(c, r) : rising(c, r); }),
         0x00FF00FF00FF00FFLL},
        {"first cell brighter", cells([](int c, int r) { return c == 0 && r == 0 ? 200 : 100; }), 1},
        {"last compared cell brighter", cells([](int c, int r) { return c == 7 && r == 7 ? 200 : 100; }),
         std::numeric_limits<qint64>::min()},
        {"uniform", uniform(37, 23, QColor(50, 60, 70)), 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(differenceHash(rgb(c.picture)), c.hash) << c.name;
        EXPECT_EQ(differenceHashOfBytes(png(c.picture)), c.hash) << c.name;
    }
    EXPECT_EQ(processImage(png(cells(falling))).differenceHash, -1);
}

TEST(ImageAnalysis, DominantColor)
{
    const auto halves = [](QColor first, QColor second, int firstRows) {
        return pictureOf(48, 48, [=](int, int y) { return y < firstRows ? first : second; });
    };
    const QColor red(200, 30, 30), blue(30, 30, 200);
    struct Case {
        const char *name;
        QImage picture;
        quint32 color;
    } cases[] = {
        {"single colour", uniform(100, 70, QColor(12, 200, 77)), 0xFF0CC84Du},
        {"tie goes to the colour seen first", halves(red, blue, 24), 0xFFC81E1Eu},
        {"larger count wins over first seen", halves(red, blue, 1), 0xFF1E1EC8u},
        {"mean of one bucket, rounded down",
         pictureOf(48, 48, [](int x, int) { return x % 2 ? QColor(8, 16, 24) : QColor(15, 23, 31); }), 0xFF0B131Bu},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dominantColor(rgb(c.picture)), c.color) << c.name;
}

// A part decoded on its own is exactly that part of the whole decoded picture, whatever the
// orientation tag (the reader cuts the picture as stored, before it is turned upright).
TEST(ImageAnalysis, APartIsDecodedAsThatPartOfTheWholePicture)
{
    QTemporaryDir folder;
    const QImage stored = pictureOf(120, 80, [](int x, int y) { return QColor(2 * x, 3 * y, (x * y) % 256); });
    const QRect areas[] = {{13, 7, 31, 22}, {-5, 40, 300, 300}, {0, 0, 1, 1}};
    for (quint8 orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString path = folder.filePath(QStringLiteral("%1.jpg").arg(orientation));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(withExifOrientation(jpeg(stored), orientation));
        file.close();
        for (const DecodeOrientation turn : {DecodeOrientation::upright, DecodeOrientation::asStored}) {
            const cv::Mat whole = decodeImageFile(path, turn);
            for (const QRect &area : areas) {
                const cv::Rect inside = cv::Rect(area.x(), area.y(), area.width(), area.height())
                    & cv::Rect(0, 0, whole.cols, whole.rows);
                const cv::Mat part = decodeImageFileArea(path, turn, area);
                ASSERT_EQ(part.size(), inside.size()) << area.x() << "," << area.y();
                EXPECT_EQ(cv::norm(part, whole(inside), cv::NORM_INF), 0.0) << area.x() << "," << area.y();
            }
            EXPECT_TRUE(decodeImageFileArea(path, turn, QRect(200, 200, 10, 10)).empty()) << "outside the picture";
        }
    }
}

TEST(ImageAnalysis, UndecodableOrOversizedInputIsRefused)
{
    const QByteArray small = jpeg(uniform(16, 16, Qt::gray));
    const struct {
        const char *name;
        QByteArray bytes;
    } inputs[] = {
        {"no bytes", {}},
        {"text", "this is not an image"},
        {"truncated header", png(uniform(8, 8, Qt::gray)).left(20)},
        {"more than 100 megapixels", withClaimedSize(small, 10001, 10000)},
    };
    const std::function<void(const QByteArray &)> functions[] = {
        [](const QByteArray &b) { processImage(b); },
        [](const QByteArray &b) { makeThumbnail(b); },
        [](const QByteArray &b) { differenceHashOfBytes(b); },
    };
    for (const auto &input : inputs) {
        for (const auto &function : functions) {
            try {
                function(input.bytes);
                ADD_FAILURE() << input.name << " was accepted";
            } catch (const ImageFormatError &error) {
                EXPECT_STREQ(error.what(), "Bild konnte nicht gelesen werden") << input.name;
            }
        }
    }
    // The same header with a size below the limit is decoded (its missing pixels are filled in), so the
    // refusal above comes from the claimed size alone.
    EXPECT_EQ(sizeOf(makeThumbnail(withClaimedSize(small, 2000, 1000))), QSize(360, 180));
}

} // namespace
