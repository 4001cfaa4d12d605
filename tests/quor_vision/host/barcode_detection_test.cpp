/*
 * Draws barcodes into covers and photos, saves them as picture files and has detectBarcodes read
 * them back through the plugin's channel. The helpers build the pictures and the expected maps, so
 * a case fails both when a code is missed and when one is reported that should not be. The later
 * tests make reading harder step by step, from clear prints over a large photo to blurred labels,
 * and the last one also calls the grey-level reader directly with tiny pictures.
 */
#include "vision_channel.h"

#include "quor_vision/host/blurred_ean_reader.h"

#include "scenes/scene_images.h"
#include "scenes/synthetic_cover.h"

#include <QPainter>
#include <QRandomGenerator>

#include <opencv2/imgproc.hpp>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// A back cover with the given codes printed at the given places.
QImage backCover(const std::vector<std::pair<QImage, QPoint>> &codes)
{
    // The codes are drawn unscaled with their top left corner at the given point, so their bars
    // keep the pixel width they were made with.
    QImage image = scenes::renderCover(scenes::designCover(21), 1400);
    QPainter painter(&image);
    for (const auto &[code, at] : codes)
        painter.drawImage(at, code);
    return image;
}

// An answer that is no list also becomes an empty list here, so the type of the answer needs its
// own check, which NoCodesIsAnEmptyList makes.
QVariantList barcodes(const QVariant &answer)
{
    return answer.toList();
}

// The maps are compared whole, so a confidence other than 1.0 or an additional key fails a case.
QVariantMap code(const QString &payload, const QString &symbology)
{
    return {{"payload", payload}, {"symbology", symbology}, {"confidence", 1.0}};
}

// A label lying on a brown sleeve in a softly focused photo: turned by `degrees`, blurred by `blur`
// pixels, with a little sensor noise.
QImage softPhoto(const QImage &label, double degrees, double blur)
{
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(QColor(150, 96, 58));
    {
        // The painter lives in its own block so that drawing has ended before the pixels are read
        // below.
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to (900, 700) before the turn, and the label is drawn half its size up
        // and left of it, so it turns about its own centre and stays in place at any angle.
        painter.translate(900, 700);
        painter.rotate(degrees);
        painter.drawImage(-label.width() / 2, -label.height() / 2, label);
    }
    // The noise is signed 16 bit because half of it is negative; unsigned bytes would cut that
    // half off at zero.
    cv::Mat rgb = scenes::rgbMat(photo), noise(rgb.size(), CV_16SC3);
    // With an empty kernel size OpenCV derives the kernel from the blur. The blur comes before the
    // noise, as it would otherwise smooth the noise away.
    cv::GaussianBlur(rgb, rgb, cv::Size(), blur);
    cv::randn(noise, 0, 3);
    cv::Mat noisy;
    rgb.convertTo(noisy, CV_16SC3);
    noisy += noise;
    // Converting back to bytes saturates, so sums below 0 or above 255 stay at the limits instead
    // of wrapping round.
    noisy.convertTo(rgb, CV_8UC3);
    return scenes::qimageOf(rgb);
}

// Bars that look like a product code, guards and all, whose digits are no digit patterns.
QImage barsWithoutCode(int module, int height)
{
    // The layout follows EAN-13: 3 guard modules, 42 for the left digits, 5 in the middle, 42 for
    // the right digits and 3 at the end, 95 in total.
    QString bits = QStringLiteral("101");
    // The fixed seed gives the same bars in every run.
    QRandomGenerator random(52);
    for (int i = 0; i < 42; ++i)
        bits += random.bounded(2) ? QLatin1Char('1') : QLatin1Char('0');
    bits += QStringLiteral("01010");
    for (int i = 0; i < 42; ++i)
        bits += random.bounded(2) ? QLatin1Char('1') : QLatin1Char('0');
    bits += QStringLiteral("101");
    // Twelve white modules on either side serve as quiet zones: (95 + 24) * 2 makes 238 pixels at
    // two pixels a module.
    QImage image((int(bits.size()) + 24) * module, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (qsizetype i = 0; i < bits.size(); ++i)
        if (bits[i] == QLatin1Char('1'))
            painter.fillRect((12 + int(i)) * module, 0, module, height, Qt::black);
    return image;
}

// One code to print and the answer it should give; an empty list means that the code is in the
// picture but must not be reported.
struct Printed {
    const char *name;
    ZXing::BarcodeFormat format;
    const char *printed;
    QVariantList expected;
};

} // namespace

using BarcodeDetectionTest = VisionChannelTest;

TEST_F(BarcodeDetectionTest, EachProductCodeFormat)
{
    // The twelve digits of UPC-A come back with a leading 0 as thirteen. Interleaved codes count
    // with fourteen digits, so the six-digit one is left out, as is the QR code.
    const Printed cases[] = {
        {"EAN-13", ZXing::BarcodeFormat::EAN13, "4006381333931", {code("4006381333931", "EAN13")}},
        {"EAN-8", ZXing::BarcodeFormat::EAN8, "96385074", {code("96385074", "EAN8")}},
        {"UPC-E", ZXing::BarcodeFormat::UPCE, "01234565", {code("01234565", "UPCE")}},
        {"UPC-A reads as its EAN-13", ZXing::BarcodeFormat::UPCA, "036000291452", {code("0036000291452", "EAN13")}},
        {"Code 128", ZXing::BarcodeFormat::Code128, "LP-2231/B", {code("LP-2231/B", "Code128")}},
        {"Code 39", ZXing::BarcodeFormat::Code39, "AMIGA 855123", {code("AMIGA 855123", "Code39")}},
        {"ITF-14", ZXing::BarcodeFormat::ITF, "10012345678902", {code("10012345678902", "ITF14")}},
        {"ITF of six digits", ZXing::BarcodeFormat::ITF, "123457", {}},
        {"QR code", ZXing::BarcodeFormat::QRCode, "https://example.org/record", {}},
    };
    for (const Printed &c : cases) {
        const QImage printed = scenes::barcodeImage(c.format, QString::fromLatin1(c.printed), 4, 260);
        const QImage picture = backCover({{printed, {200, 800}}});
        // Both ITF cases get the same file name, so each picture has to be read before the next
        // one is saved.
        const QString path = save(picture, QStringLiteral("code-%1.png").arg(int(c.format)));
        EXPECT_EQ(barcodes(call("detectBarcodes", {{"path", path}})), c.expected) << c.name;
    }
}

TEST_F(BarcodeDetectionTest, OnePayloadPrintedTwiceGivesOneMap)
{
    const QImage ean = scenes::barcodeImage(ZXing::BarcodeFormat::EAN13, "4006381333931", 4, 240);
    const QImage other = scenes::barcodeImage(ZXing::BarcodeFormat::EAN8, "96385074", 4, 240);
    // The two places lie far enough apart that the prints do not cover each other, so both copies
    // are readable and the single map comes from merging them.
    const QString twice = save(backCover({{ean, {100, 150}}, {ean, {700, 950}}}), "twice.png");
    EXPECT_EQ(barcodes(call("detectBarcodes", {{"path", twice}})), QVariantList({code("4006381333931", "EAN13")}));
    const QString two = save(backCover({{ean, {100, 150}}, {other, {700, 950}}}), "two.png");
    // Just the number is checked, which leaves the order of different codes open.
    EXPECT_EQ(barcodes(call("detectBarcodes", {{"path", two}})).size(), 2);
}

TEST_F(BarcodeDetectionTest, NoCodesIsAnEmptyList)
{
    const QString path = save(scenes::renderCover(scenes::designCover(4), 900), "front.jpg");
    const QVariant answer = call("detectBarcodes", {{"path", path}});
    // toList() would give an empty list for a null answer too, so the type is checked first.
    EXPECT_EQ(answer.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(answer.toList().isEmpty());
}

// A 12-megapixel photo is searched at a reduced size first; a code too fine to survive the
// reduction is still read from the whole picture.
TEST_F(BarcodeDetectionTest, ALargePhotoIsReadAlsoWhereOnlyTheWholePictureShowsTheCode)
{
    const struct {
        const char *name;
        int module;
    } cases[] = {{"bars five pixels wide", 5}, {"bars two pixels wide", 2}};
    // The 95 modules of the code span 475 of the 4000 pixels at five pixels a bar, but just 190 at
    // two.
    for (const auto &c : cases) {
        QImage photo(4000, 3000, QImage::Format_RGB32);
        photo.fill(QColor(214, 206, 190));
        {
            QPainter painter(&photo);
            painter.drawImage(QPoint(1700, 1300), scenes::barcodeImage(ZXing::BarcodeFormat::EAN13, "4006381333931", c.module, 60 * c.module));
        }
        const QString path = save(photo, QStringLiteral("photo-%1.jpg").arg(c.module));
        EXPECT_EQ(barcodes(call("detectBarcodes", {{"path", path}})), QVariantList({code("4006381333931", "EAN13")})) << c.name;
    }
}

// A small label in a slightly blurred photo keeps a tenth of its contrast on its narrowest bars:
// no threshold tells them apart, the grey levels still do. What is too blurred, or no code, gives
// nothing rather than some code.
TEST_F(BarcodeDetectionTest, ABlurredSmallLabelIsReadFromItsGreyLevels)
{
    // Two pixels a module is the width the blur values below have to be seen against: 1.3 and 1.5
    // stay under it, 3.0 goes beyond it.
    const QImage label = scenes::barcodeImage(ZXing::BarcodeFormat::EAN13, "4006381333931", 2, 110);
    const struct {
        const char *name;
        QImage photo;
        QVariantList expected;
    } cases[] = {
        {"bars two pixels wide blurred by 1.5", softPhoto(label, 0, 1.5), {code("4006381333931", "EAN13")}},
        {"the same label turned by 6 degrees", softPhoto(label, -6, 1.3), {code("4006381333931", "EAN13")}},
        {"blurred beyond the narrow bars", softPhoto(label, 0, 3.0), {}},
        {"bars that are no code", softPhoto(barsWithoutCode(2, 110), 3, 1.3), {}},
    };
    for (const auto &c : cases) {
        // The position in the array, 0 to 3, gives each photo its own file name.
        const QString path = save(c.photo, QStringLiteral("soft-%1.png").arg(&c - cases));
        EXPECT_EQ(barcodes(call("detectBarcodes", {{"path", path}})), c.expected) << c.name;
    }
    // Pictures smaller than any label are searched without a fault.
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(40, 30), cv::Size(3, 900)})
        for (const std::vector<host::ReadBarcode> &half : host::readBlurredEan13(cv::Mat(size, CV_8UC1, cv::Scalar(128))))
            EXPECT_TRUE(half.empty()) << size.width << "x" << size.height;
}
