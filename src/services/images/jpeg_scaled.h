#pragma once

#include <QByteArray>
#include <QSize>

#include <opencv2/core.hpp>

#include <optional>

namespace quorvale {

// Decodes a JPEG with libjpeg directly at the smallest eighth of its resolution that still covers
// `atLeast`, as stored (no orientation), into 8-bit R, G, B. Qt's reader decodes at such a fraction
// too, but then turns every pixel into its own format and scales once more; this skips both.
// Nothing for anything libjpeg does not decode without a warning (other formats, CMYK, damaged
// data): the caller then decodes as it always did, so what is refused stays the same.
std::optional<cv::Mat> decodeJpegCovering(const QByteArray &bytes, QSize atLeast);

} // namespace quorvale
