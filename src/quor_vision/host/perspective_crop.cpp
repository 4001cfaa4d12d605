/*
 * Turns a quadrilateral given in normalised corners into an upright rectangular picture, and
 * stores pictures as JPEG. A caller holding the whole picture straightens it directly; one that
 * wants to load less asks for the source area first, then passes those pixels with their offset
 * and the whole picture's size. Both routes end in the same warp, and corners stay relative to the
 * whole picture throughout. No state is kept between calls.
 */
#include "quor_vision/host/perspective_crop.h"

#include "quor_vision/host/vision_plugin_error.h"
#include "services/images/image_codec.h"

#include <QSaveFile>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quorvale::host {

namespace {

// Bicubic interpolation reads two pixels either side of a sample; one more for rounding.
constexpr int kFilterReach = 3;

std::array<cv::Point2d, 4> inPixels(cv::Size whole, const std::array<QPointF, 4> &corners)
{
    std::array<cv::Point2d, 4> at;
    for (size_t i = 0; i < 4; ++i)
        at[i] = cv::Point2d(corners[i].x() * whole.width, corners[i].y() * whole.height);
    return at;
}

} // namespace

cv::Rect sourceArea(cv::Size whole, const std::array<QPointF, 4> &corners)
{
    const std::array<cv::Point2d, 4> at = inPixels(whole, corners);
    double left = at[0].x, right = at[0].x, top = at[0].y, bottom = at[0].y;
    for (const cv::Point2d &p : at) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Far outside the picture only its border matters: clamping keeps the numbers in int's range.
    const auto edge = [](double v, int limit) { return int(std::clamp(v, -double(kFilterReach), double(limit + kFilterReach))); };
    // The reach is applied twice: the clamp lets an edge lie up to 3 pixels outside, then 3 more
    // are added. In a picture 100 wide, corners from 10.4 to 20.2 give 7 to 24, and corners far to
    // the left give -6 to 0, so the width never reaches zero.
    const int x0 = edge(std::floor(left), whole.width) - kFilterReach, y0 = edge(std::floor(top), whole.height) - kFilterReach;
    const int x1 = edge(std::ceil(right), whole.width) + kFilterReach, y1 = edge(std::ceil(bottom), whole.height) + kFilterReach;
    return cv::Rect(x0, y0, x1 - x0, y1 - y0);
}

cv::Mat straighten(const cv::Mat &rgb, const std::array<QPointF, 4> &corners)
{
    return straighten(rgb, cv::Point(0, 0), rgb.size(), corners);
}

cv::Mat straighten(const cv::Mat &part, cv::Point offset, cv::Size whole, const std::array<QPointF, 4> &corners)
{
    const std::array<cv::Point2d, 4> at = inPixels(whole, corners);
    const double width = std::max(cv::norm(at[1] - at[0]), cv::norm(at[2] - at[3]));
    const double height = std::max(cv::norm(at[3] - at[0]), cv::norm(at[2] - at[1]));
    const double w = std::round(width), h = std::round(height);
    // Written as a negated test so that a NaN width or height fails too. The product is taken in
    // double, where it cannot overflow as int could.
    if (!(w >= 1 && h >= 1 && w * h <= double(kMaxDecodedPixels)))
        throw VisionPluginError(QStringLiteral("vision_error"),
                                QStringLiteral("The corners do not enclose a picture that can be straightened"));

    // Corners are edges of the picture, OpenCV's coordinates are pixel centres: half a pixel apart.
    std::array<cv::Point2f, 4> from, to;
    const std::array<cv::Point2d, 4> target = {cv::Point2d(0, 0), cv::Point2d(w, 0), cv::Point2d(w, h),
                                               cv::Point2d(0, h)};
    for (size_t i = 0; i < 4; ++i) {
        // With an offset of 40, a corner at x = 100 becomes 59.5 in the part.
        from[i] = cv::Point2f(float(at[i].x - offset.x - 0.5), float(at[i].y - offset.y - 0.5));
        to[i] = cv::Point2f(float(target[i].x - 0.5), float(target[i].y - 0.5));
    }
    // Comes after the size check, so unusable corners throw even when the part is empty;
    // warpPerspective does not accept an empty source.
    if (part.empty()) // nothing of the picture inside: all border
        return cv::Mat(int(h), int(w), CV_8UC3, cv::Scalar(0, 0, 0));
    cv::Mat straight;
    cv::warpPerspective(part, straight, cv::getPerspectiveTransform(from.data(), to.data()), cv::Size(int(w), int(h)),
                        cv::INTER_CUBIC, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
    return straight;
}

void writeJpegFile(const QString &path, const cv::Mat &rgb, double quality)
{
    const QByteArray jpeg = encodeJpeg(rgb, int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    QSaveFile file(path);
    // The order matters: commit runs only once every byte is written, so a failed write leaves an
    // existing file at path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        throw std::runtime_error(("Cannot write " + path + ": " + file.errorString()).toStdString());
}

} // namespace quorvale::host
