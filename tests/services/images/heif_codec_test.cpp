// HEIC photos, which Qt cannot read here, decoded by libheif through the shared decoder.
#include "heic_fixture.h"
#include "image_fixtures.h"

#include "services/images/heif_codec.h"
#include "services/images/image_analysis.h"
#include "services/images/image_codec.h"
#include "services/images/image_errors.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Left half red, right half blue.
QImage halves(int width, int height)
{
    return pictureOf(width, height, [=](int x, int) { return x < width / 2 ? QColor(Qt::red) : QColor(Qt::blue); });
}

// The same file with its picture's size box claiming another size.
QByteArray withClaimedHeifSize(QByteArray bytes, quint32 width, quint32 height)
{
    // The four letters of the box type are followed by four bytes of version and flags, then by
    // width and height as big-endian 32-bit numbers, hence the offsets 8 and 12. Without the box
    // the result is empty.
    const qsizetype box = bytes.indexOf("ispe");
    if (box < 0)
        return {};
    qToBigEndian(width, bytes.data() + box + 8);
    qToBigEndian(height, bytes.data() + box + 12);
    return bytes;
}

class HeifCodec : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so a libheif without the
        // encoder does not count as a failure.
        if (!canEncodeHeic())
            GTEST_SKIP() << "this libheif has no HEVC encoder to make the HEIC fixture";
        bytes = heic(halves(160, 120));
        ASSERT_FALSE(bytes.isEmpty());
    }

    // Encoded anew for each test, since every test gets its own fixture object.
    QByteArray bytes;
};

} // namespace

TEST_F(HeifCodec, AHeicPhotoDecodesWithItsSizeAndColours)
{
    EXPECT_TRUE(isHeifImage(bytes));
    EXPECT_FALSE(isHeifImage(png(halves(16, 16))));

    const cv::Mat picture = decodeImage(bytes, DecodeOrientation::upright);
    ASSERT_EQ(picture.cols, 160);
    ASSERT_EQ(picture.rows, 120);
    // Indices are row, then column: both samples lie well away from the colour edge at column 80,
    // and the limits are loose because the encoding is lossy. Channel 0 is red, channel 2 blue.
    const cv::Vec3b left = picture.at<cv::Vec3b>(60, 30);
    const cv::Vec3b right = picture.at<cv::Vec3b>(60, 130);
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_LT(right[0], 60);
    EXPECT_GT(right[2], 200);

    // The store's processing (full image, thumbnail) and a scaled read for recognition.
    const ProcessedImage processed = processImage(bytes);
    EXPECT_EQ(QSize(processed.width, processed.height), QSize(160, 120));
    EXPECT_EQ(sizeOf(processed.thumbnailJpeg), QSize(160, 120));
    // The requested size is a quarter of the picture's on each side, so the proportions stay the
    // same.
    const cv::Mat scaled = decodeHeif(bytes, DecodeOrientation::asStored, QSize(40, 30));
    EXPECT_EQ(scaled.cols, 40);
    EXPECT_EQ(scaled.rows, 30);
}

TEST_F(HeifCodec, ADamagedOrOversizedHeicIsRefused)
{
    // The first two inputs lack data, while the third is a whole file that only claims 20000 ×
    // 20000 pixels.
    const struct {
        const char *name;
        QByteArray bytes;
    } inputs[] = {
        {"cut off in its picture data", bytes.left(bytes.size() - 200)},
        {"only its first boxes", bytes.left(300)},
        {"claiming 400 megapixels", withClaimedHeifSize(bytes, 20000, 20000)},
    };
    for (const auto &input : inputs) {
        SCOPED_TRACE(input.name);
        // An empty input would mean that the size box was not found, and its refusal would say
        // nothing about the claimed size.
        ASSERT_FALSE(input.bytes.isEmpty());
        // Full decoding and the thumbnail path both have to report the same error type.
        EXPECT_THROW(decodeImage(input.bytes, DecodeOrientation::upright), ImageFormatError);
        EXPECT_THROW(makeThumbnail(input.bytes), ImageFormatError);
    }
}
