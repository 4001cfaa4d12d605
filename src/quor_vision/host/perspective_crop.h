#pragma once

#include <QPointF>
#include <QString>

#include <opencv2/core.hpp>

#include <array>

namespace quorvale::host {

// The quadrilateral (normalised corners, top left, top right, bottom right, bottom left, origin top
// left; not clamped, so a corner may lie outside the picture) straightened by a bicubic perspective
// warp into a rectangle as wide as its longer horizontal edge and as high as its longer vertical
// edge, each rounded half away from zero. Throws "vision_error" when that rectangle would be empty
// or larger than the image store accepts: such corners are never allocated.
cv::Mat straighten(const cv::Mat &rgb, const std::array<QPointF, 4> &corners);
// The same from `part`, the pixels of a picture of size `whole` whose top left lies at `offset`:
// when the part holds sourceArea's pixels, the result matches straightening the whole picture.
cv::Mat straighten(const cv::Mat &part, cv::Point offset, cv::Size whole, const std::array<QPointF, 4> &corners);
// The pixels of a picture of size `whole` that straightening the quadrilateral reads: the corners'
// bounding box with the reach of the bicubic filter. May lie partly or wholly outside the picture.
cv::Rect sourceArea(cv::Size whole, const std::array<QPointF, 4> &corners);

// Writes the picture as a JPEG of the given quality (0 to 1) under a temporary name beside path,
// then renames it onto path. Throws std::runtime_error with the reason when it cannot.
void writeJpegFile(const QString &path, const cv::Mat &rgb, double quality);

} // namespace quorvale::host
