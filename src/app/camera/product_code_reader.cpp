/*
 * Runs a single zxing-cpp scan, limited to the four retail formats, over an 8-bit grey picture and
 * returns the code's text.
 */
#include "app/camera/product_code_reader.h"

#include <ZXing/ReadBarcode.h>

namespace quorvale {

std::optional<QString> readProductCode(const QImage &gray)
{
    // The view below reads one byte per pixel, so other formats are turned away.
    if (gray.isNull() || gray.format() != QImage::Format_Grayscale8)
        return std::nullopt;
    const auto formats = ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA
        | ZXing::BarcodeFormat::UPCE;
    const ZXing::DecodeHints hints = ZXing::DecodeHints().setFormats(formats).setTryHarder(false);
    // The view borrows the pixels. Rows may be padded, for example 641 pixels in 644 bytes, so the
    // row length is passed too.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid() || result.text().empty())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

} // namespace quorvale
