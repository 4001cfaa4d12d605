#include "app/components/qr_code.h"

#include <QPainter>

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace quorvale;

namespace {

struct Decoded {
    QString text;
    std::string ecLevel;
};

Decoded decode(const QImage &picture)
{
    // Decoding runs on grey pixels; the transparent corners are composed over white first.
    QImage onWhite(picture.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    {
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, picture);
    }
    const QImage grey = onWhite.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const auto result = ZXing::ReadBarcode(
        ZXing::ImageView(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
        hints);
    if (!result.isValid())
        return {};
    return {QString::fromStdString(result.text()), result.ecLevel()};
}

TEST(QrCode, PaintedCodeDecodesBackToItsText)
{
    const QString texts[] = {
        QStringLiteral("https://example.org/apps/lyrafold"),
        QStringLiteral("Grüße — ジャズ & Blues"),
        QStringLiteral("x"),
    };
    for (const QString &text : texts) {
        const auto matrix = QrCode::modules(text);
        ASSERT_FALSE(matrix.isEmpty()) << text.toStdString();
        const QImage picture = QrCode::image(matrix);
        EXPECT_EQ(picture.size(), QSize(QrCode::side, QrCode::side));
        const Decoded decoded = decode(picture);
        EXPECT_EQ(decoded.text, text) << text.toStdString();
        EXPECT_EQ(decoded.ecLevel, "M");
    }
}

TEST(QrCode, ShortTextUsesTheSmallestSymbolWithModulesOnWholePixels)
{
    const auto matrix = QrCode::modules(QStringLiteral("Quorvale"));
    ASSERT_EQ(matrix.size(), 21);
    for (const auto &row : matrix)
        ASSERT_EQ(row.size(), 21);

    // Every pixel inside the code area is pure black or pure white: edges fall on whole pixels,
    // so no module is blurred and neighbours leave no seam.
    const QImage picture = QrCode::image(matrix);
    const double b = QrCode::side / 29.0;
    const int from = int(std::lround(4 * b));
    const int to = int(std::lround(25 * b));
    for (int y = from; y < to; ++y) {
        for (int x = from; x < to; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
        }
    }
    // The finder pattern's top-left module is dark and its quiet zone white.
    EXPECT_EQ(picture.pixel(from, from), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(from - 1, from), qRgb(255, 255, 255));
}

TEST(QrCode, LongerTextsGrowTheSymbol)
{
    // Version 5 holds 84 bytes at level M; one more needs version 6.
    EXPECT_EQ(QrCode::modules(QString(84, QLatin1Char('a'))).size(), 37);
    EXPECT_EQ(QrCode::modules(QString(85, QLatin1Char('a'))).size(), 41);
    EXPECT_TRUE(QrCode::modules(QString(3000, QLatin1Char('a'))).isEmpty()); // beyond version 40
}

} // namespace
