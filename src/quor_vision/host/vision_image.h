#pragma once

#include <QSize>
#include <QString>

#include <opencv2/core.hpp>

namespace quorvale::host {

// The picture in the file at path as every analysis sees it: upright (its orientation tag
// applied), 8-bit R, G, B. A missing or unreadable file, or one above the image store's pixel
// limit, is the error "bad_image" "Cannot read image at <path>", raised before any pixel is
// allocated for an oversized picture.
cv::Mat loadImage(const QString &path);
// The same scaled to exactly `size` (aspect ignored) while it is decoded.
cv::Mat loadImageScaled(const QString &path, QSize size);

} // namespace quorvale::host
