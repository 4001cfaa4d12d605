#include "quor_vision/host/barcode_reader.h"

#include <QSet>

#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace quorvale::host {
namespace {

QString symbologyOf(ZXing::BarcodeFormat format)
{
    switch (format) {
    case ZXing::BarcodeFormat::EAN13:
        return QStringLiteral("EAN13");
    case ZXing::BarcodeFormat::EAN8:
        return QStringLiteral("EAN8");
    case ZXing::BarcodeFormat::UPCE:
        return QStringLiteral("UPCE");
    case ZXing::BarcodeFormat::Code128:
        return QStringLiteral("Code128");
    case ZXing::BarcodeFormat::Code39:
        return QStringLiteral("Code39");
    case ZXing::BarcodeFormat::ITF:
        return QStringLiteral("ITF14");
    default:
        return {};
    }
}

// Codes reported in one picture at most; each costs one more scan.
constexpr int kMaximumCodes = 8;

// Covers the code at `position` with white, widened on every side by a quarter of its size, so
// the next scan neither finds it again nor reads half of it as another code.
void blankOut(cv::Mat &gray, const ZXing::Position &position)
{
    std::vector<cv::Point2f> corners;
    for (const ZXing::PointI &p : position)
        corners.emplace_back(float(p.x), float(p.y));
    const cv::RotatedRect around = cv::minAreaRect(corners);
    const float margin = 0.25f * std::max({around.size.width, around.size.height, 8.f});
    const cv::RotatedRect widened(around.center, around.size + cv::Size2f(2 * margin, 2 * margin), around.angle);
    cv::Point2f points[4];
    widened.points(points);
    std::vector<cv::Point> polygon(std::begin(points), std::end(points));
    cv::fillConvexPoly(gray, polygon, cv::Scalar(255));
}

} // namespace

std::vector<ReadBarcode> readBarcodes(const cv::Mat &rgb)
{
    CV_Assert(rgb.type() == CV_8UC3);
    // UPC-A is left out of the formats on purpose: such a code is then reported as the EAN-13 it
    // also is, with its leading zero.
    const auto formats = ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCE
        | ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::ITF;
    const ZXing::DecodeHints hints = ZXing::DecodeHints().setFormats(formats).setValidateITFCheckSum(true);

    // The reader of this library version aborts the process when one scan finds a linear code twice
    // (in two places, or at two of its scales), so codes are read one per scan, each blanked out
    // before the next scan.
    cv::Mat gray;
    cv::cvtColor(rgb, gray, cv::COLOR_RGB2GRAY);
    std::vector<ReadBarcode> codes;
    QSet<QString> seen;
    for (int scan = 0; scan < kMaximumCodes; ++scan) {
        const ZXing::ImageView view(gray.data, gray.cols, gray.rows, ZXing::ImageFormat::Lum, int(gray.step));
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid())
            break;
        blankOut(gray, result.position());
        const QString payload = QString::fromStdString(result.text());
        if (payload.isEmpty() || seen.contains(payload))
            continue;
        if (result.format() == ZXing::BarcodeFormat::ITF && payload.size() != 14)
            continue;
        seen.insert(payload);
        codes.push_back({payload, symbologyOf(result.format())});
    }
    return codes;
}

} // namespace quorvale::host
