#include "vision_channel.h"

#include "scenes/scene_images.h"
#include "scenes/synthetic_cover.h"

#include <QPainter>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// A back cover with the given codes printed at the given places.
QImage backCover(const std::vector<std::pair<QImage, QPoint>> &codes)
{
    QImage image = scenes::renderCover(scenes::designCover(21), 1400);
    QPainter painter(&image);
    for (const auto &[code, at] : codes)
        painter.drawImage(at, code);
    return image;
}

QVariantList barcodes(const QVariant &answer)
{
    return answer.toList();
}

QVariantMap code(const QString &payload, const QString &symbology)
{
    return {{"payload", payload}, {"symbology", symbology}, {"confidence", 1.0}};
}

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
        const QString path = save(picture, QStringLiteral("code-%1.png").arg(int(c.format)));
        EXPECT_EQ(barcodes(call("detectBarcodes", {{"path", path}})), c.expected) << c.name;
    }
}

TEST_F(BarcodeDetectionTest, OnePayloadPrintedTwiceGivesOneMap)
{
    const QImage ean = scenes::barcodeImage(ZXing::BarcodeFormat::EAN13, "4006381333931", 4, 240);
    const QImage other = scenes::barcodeImage(ZXing::BarcodeFormat::EAN8, "96385074", 4, 240);
    const QString twice = save(backCover({{ean, {100, 150}}, {ean, {700, 950}}}), "twice.png");
    EXPECT_EQ(barcodes(call("detectBarcodes", {{"path", twice}})), QVariantList({code("4006381333931", "EAN13")}));
    const QString two = save(backCover({{ean, {100, 150}}, {other, {700, 950}}}), "two.png");
    EXPECT_EQ(barcodes(call("detectBarcodes", {{"path", two}})).size(), 2);
}

TEST_F(BarcodeDetectionTest, NoCodesIsAnEmptyList)
{
    const QString path = save(scenes::renderCover(scenes::designCover(4), 900), "front.jpg");
    const QVariant answer = call("detectBarcodes", {{"path", path}});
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
