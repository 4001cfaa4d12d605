#include "quor_vision/host/perspective_crop.h"

#include "quor_vision/host/vision_plugin_error.h"
#include "services/images/image_codec.h"

#include <QSaveFile>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <stdexcept>

namespace quorvale::host {

cv::Mat straighten(const cv::Mat &rgb, const std::array<QPointF, 4> &corners)
{
    std::array<cv::Point2d, 4> at;
    for (size_t i = 0; i < 4; ++i)
        at[i] = cv::Point2d(corners[i].x() * rgb.cols, corners[i].y() * rgb.rows);
    const double width = std::max(cv::norm(at[1] - at[0]), cv::norm(at[2] - at[3]));
    const double height = std::max(cv::norm(at[3] - at[0]), cv::norm(at[2] - at[1]));
    const double w = std::round(width), h = std::round(height);
    if (!(w >= 1 && h >= 1 && w * h <= double(kMaxDecodedPixels)))
        throw VisionPluginError(QStringLiteral("vision_error"),
                                QStringLiteral("The corners do not enclose a picture that can be straightened"));

    // Corners are edges of the picture, OpenCV's coordinates are pixel centres: half a pixel apart.
    std::array<cv::Point2f, 4> from, to;
    const std::array<cv::Point2d, 4> target = {cv::Point2d(0, 0), cv::Point2d(w, 0), cv::Point2d(w, h),
                                               cv::Point2d(0, h)};
    for (size_t i = 0; i < 4; ++i) {
        from[i] = cv::Point2f(float(at[i].x - 0.5), float(at[i].y - 0.5));
        to[i] = cv::Point2f(float(target[i].x - 0.5), float(target[i].y - 0.5));
    }
    cv::Mat straight;
    cv::warpPerspective(rgb, straight, cv::getPerspectiveTransform(from.data(), to.data()), cv::Size(int(w), int(h)),
                        cv::INTER_CUBIC, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
    return straight;
}

void writeJpegFile(const QString &path, const cv::Mat &rgb, double quality)
{
    const QByteArray jpeg = encodeJpeg(rgb, int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        throw std::runtime_error(("Cannot write " + path + ": " + file.errorString()).toStdString());
}

} // namespace quorvale::host
