#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <opencv2/core.hpp>

#include <optional>

namespace quorvale::host {

// The picture in the file at path as every analysis sees it: upright (its orientation tag
// applied), 8-bit R, G, B. A missing or unreadable file, or one above the image store's pixel
// limit, is the error "bad_image" "Cannot read image at <path>", raised before any pixel is
// allocated for an oversized picture.
cv::Mat loadImage(const QString &path);
// The same scaled to exactly `size` (aspect ignored) while it is decoded.
cv::Mat loadImageScaled(const QString &path, QSize size);
// The part `area` (pixels of the upright picture) at full size, clamped to the picture; a JPEG is
// decoded only as far as the part needs. The same errors as loadImage.
cv::Mat loadImageArea(const QString &path, QRect area);
// The upright picture's size as the file's header tells it; none when it does not.
std::optional<QSize> uprightImageSize(const QString &path);
// For analyses that work on a reduced copy anyway: the size as stored to decode the picture at
// instead of its own, a half, a quarter or an eighth of it (sizes JPEG decodes at a fraction of
// the full cost), the smallest whose longer side is still at least `minimumSide`. None when the
// picture is not twice that long, or its header does not tell its size.
std::optional<QSize> reducedDecodeSize(const QString &path, int minimumSide);

} // namespace quorvale::host
