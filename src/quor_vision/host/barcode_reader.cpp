#include "quor_vision/host/barcode_reader.h"

#include <QHash>
#include <QSet>

#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <optional>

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

namespace {

ZXing::DecodeHints productCodeHints()
{
    // UPC-A is left out of the formats on purpose: such a code is then reported as the EAN-13 it
    // also is, with its leading zero.
    const auto formats = ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCE
        | ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::ITF;
    return ZXing::DecodeHints().setFormats(formats).setValidateITFCheckSum(true);
}

// The reader of this library version aborts the process when one scan finds a linear code twice
// (in two places, or at two of its scales), so codes are read one per scan, each blanked out
// before the next scan. `gray` is changed; outlines are moved by `offset`.
void readEachCode(cv::Mat gray, const ZXing::DecodeHints &hints, cv::Point2f offset, std::vector<ReadBarcode> &codes,
                  QSet<QString> &seen)
{
    for (int scan = 0; scan < kMaximumCodes; ++scan) {
        const ZXing::ImageView view(gray.data, gray.cols, gray.rows, ZXing::ImageFormat::Lum, int(gray.step));
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid())
            break;
        blankOut(gray, result.position());
        std::vector<cv::Point2f> outline;
        for (const ZXing::PointI &p : result.position())
            outline.emplace_back(float(p.x) + offset.x, float(p.y) + offset.y);
        const QString payload = QString::fromStdString(result.text());
        if (payload.isEmpty() || seen.contains(payload))
            continue;
        if (result.format() == ZXing::BarcodeFormat::ITF && payload.size() != 14)
            continue;
        seen.insert(payload);
        codes.push_back({payload, symbologyOf(result.format()), std::move(outline)});
    }
}

// Rows per band, and rows a band shares with the next: the overlap is taller than the bars of a
// label that fits a band, so no label is read only in halves.
constexpr int kBandRows = 384;
constexpr int kBandOverlap = 128;

} // namespace

std::vector<ReadBarcode> readBarcodes(const cv::Mat &rgb, BarThreshold threshold)
{
    CV_Assert(rgb.type() == CV_8UC3);
    const ZXing::DecodeHints hints = productCodeHints().setBinarizer(
        threshold == BarThreshold::local ? ZXing::Binarizer::LocalAverage : ZXing::Binarizer::GlobalHistogram);
    cv::Mat gray;
    cv::cvtColor(rgb, gray, cv::COLOR_RGB2GRAY);
    std::vector<ReadBarcode> codes;
    QSet<QString> seen;
    readEachCode(gray, hints, {0, 0}, codes, seen);
    return codes;
}

cv::Mat sharpenedBars(const cv::Mat &grey, BarSharpening sharpening)
{
    CV_Assert(grey.type() == CV_8UC1);
    cv::Mat blurred, sharpened;
    cv::GaussianBlur(grey, blurred, cv::Size(), sharpening.radius);
    cv::addWeighted(grey, 1 + sharpening.amount, blurred, -sharpening.amount, 0, sharpened);
    return sharpened;
}

std::vector<ReadBarcode> readBarcodesInBands(const cv::Mat &grey)
{
    CV_Assert(grey.type() == CV_8UC1);
    const ZXing::DecodeHints hints = productCodeHints().setTryRotate(false).setTryDownscale(false);
    std::vector<ReadBarcode> codes;
    QSet<QString> seen;
    for (int top = 0; top < grey.rows; top += kBandRows - kBandOverlap) {
        const cv::Rect band(0, top, grey.cols, std::min(kBandRows, grey.rows - top));
        readEachCode(grey(band).clone(), hints, cv::Point2f(0, float(top)), codes, seen);
        if (band.br().y >= grey.rows)
            break;
    }
    return codes;
}

} // namespace quorvale::host

namespace quorvale::host {
namespace {

// Margins around the bars, as shares of the code's width: the quiet zones left and right, the
// digits' band below.
constexpr double kQuietZone = 0.12;
constexpr double kDigitBand = 0.16;
// A row still crosses the bars while it has at least this share of the edges the read row had.
constexpr double kBarRowShare = 0.5;

struct Bars {
    int left, right, top, bottom; // pixels, inclusive top and exclusive bottom rows
};

// How often row y changes between dark and light from column left to right, at `threshold`.
int edgesInRow(const cv::Mat &grey, int y, int left, int right, int threshold)
{
    const uchar *row = grey.ptr<uchar>(y);
    int edges = 0;
    bool dark = row[left] < threshold;
    for (int x = left + 1; x < right; ++x) {
        const bool d = row[x] < threshold;
        edges += d != dark ? 1 : 0;
        dark = d;
    }
    return edges;
}

std::optional<Bars> barsOf(const cv::Mat &grey, const ReadBarcode &code)
{
    if (code.outline.empty() || grey.empty())
        return std::nullopt;
    const cv::Rect box = cv::boundingRect(code.outline) & cv::Rect(0, 0, grey.cols, grey.rows);
    if (box.width < 2)
        return std::nullopt;
    const int centre = std::clamp(box.y + box.height / 2, 0, grey.rows - 1);
    double low = 0, high = 0;
    cv::minMaxLoc(grey(cv::Rect(box.x, centre, box.width, 1)), &low, &high);
    const int threshold = int((low + high) / 2);
    const int read = edgesInRow(grey, centre, box.x, box.x + box.width, threshold);
    const auto isBars = [&](int y) {
        return edgesInRow(grey, y, box.x, box.x + box.width, threshold) >= kBarRowShare * read;
    };
    // Bars are never taller than the code is wide; the search stops there.
    const int reach = box.width;
    int top = centre, bottom = centre + 1;
    while (top > 0 && centre - top < reach && isBars(top - 1))
        --top;
    while (bottom < grey.rows && bottom - centre < reach && isBars(bottom))
        ++bottom;
    return Bars{box.x, box.x + box.width, top, bottom};
}

} // namespace

std::vector<cv::Point2f> labelRegion(const cv::Mat &grey, const ReadBarcode &code)
{
    const std::optional<Bars> bars = barsOf(grey, code);
    if (!bars)
        return {};
    const float width = float(bars->right - bars->left);
    const float left = float(bars->left) - float(kQuietZone) * width, right = float(bars->right) + float(kQuietZone) * width;
    const float top = float(bars->top) - float(kQuietZone / 2) * width;
    const float bottom = float(bars->bottom) + float(kDigitBand) * width;
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

cv::Rect digitsBelow(const cv::Mat &grey, const ReadBarcode &code)
{
    const std::optional<Bars> bars = barsOf(grey, code);
    if (!bars)
        return {};
    const int width = bars->right - bars->left;
    const cv::Rect band(bars->left - int(kQuietZone * width), bars->bottom, width + int(kQuietZone * 1.5 * width),
                        int(kDigitBand * width));
    return band & cv::Rect(0, 0, grey.cols, grey.rows);
}

bool printedDigitsAgree(const QString &payload, const QString &digits)
{
    if (digits.size() < 8)
        return false;
    return digits == payload || (payload.size() == 13 && payload.startsWith(QLatin1Char('0')) && digits == payload.mid(1));
}

namespace {

// Whether two reads lie on the same label: their spans across the bars overlap by half of the
// shorter, and they are no further apart along the bars than the longer is wide. Reads without
// an outline are nowhere.
bool samePlace(const std::vector<cv::Point2f> &a, const std::vector<cv::Point2f> &b)
{
    if (a.empty() || b.empty())
        return false;
    const auto box = [](const std::vector<cv::Point2f> &points) {
        float left = points.front().x, right = left, top = points.front().y, bottom = top;
        for (const cv::Point2f &p : points) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
        return cv::Rect2f(left, top, right - left, bottom - top);
    };
    const cv::Rect2f ra = box(a), rb = box(b);
    const float overlap = std::min(ra.x + ra.width, rb.x + rb.width) - std::max(ra.x, rb.x);
    const float across = std::abs((ra.y + ra.height / 2) - (rb.y + rb.height / 2));
    return overlap >= 0.5f * std::min(ra.width, rb.width) && across <= std::max(ra.width, rb.width);
}

} // namespace

std::vector<ReadBarcode> agreedCodes(const std::vector<std::vector<ReadBarcode>> &reads,
                                     const std::function<bool(const ReadBarcode &)> &confirmed)
{
    // Per payload: how many reads found it, and every place it was found.
    QHash<QString, int> readsOf;
    QHash<QString, std::vector<const ReadBarcode *>> placesOf;
    std::vector<const ReadBarcode *> order;
    for (const std::vector<ReadBarcode> &read : reads) {
        QSet<QString> inThisRead;
        for (const ReadBarcode &code : read) {
            if (!placesOf.contains(code.payload))
                order.push_back(&code);
            placesOf[code.payload].push_back(&code);
            if (!inThisRead.contains(code.payload)) {
                inThisRead.insert(code.payload);
                ++readsOf[code.payload];
            }
        }
    }
    // A label read as two different codes holds at most one of them: the one more reads found;
    // when as many found the other, neither is trusted.
    const auto outvoted = [&](const ReadBarcode &code) {
        for (auto other = placesOf.cbegin(); other != placesOf.cend(); ++other) {
            if (other.key() == code.payload || readsOf.value(other.key()) < readsOf.value(code.payload))
                continue;
            for (const ReadBarcode *mine : placesOf.value(code.payload))
                for (const ReadBarcode *theirs : other.value())
                    if (samePlace(mine->outline, theirs->outline))
                        return true;
        }
        return false;
    };
    std::vector<ReadBarcode> agreed;
    for (const ReadBarcode *code : order) {
        if (outvoted(*code))
            continue;
        if (readsOf.value(code->payload) >= 2 || (confirmed && confirmed(*code)))
            agreed.push_back(*code);
    }
    return agreed;
}

} // namespace quorvale::host
