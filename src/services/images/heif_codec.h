#pragma once

#include "services/images/image_codec.h"

#include <QByteArray>
#include <QSize>

#include <opencv2/core.hpp>

namespace quorvale {

// Whether the bytes are a HEIF container (HEIC photos among them) that libheif can decode.
bool isHeifImage(const QByteArray &bytes);

// Decodes the primary picture of a HEIF container into an 8-bit R, G, B picture, turned upright by
// the container's rotation and mirroring unless `asStored`; with a valid `scaledTo`, at exactly that
// size. Refuses pictures above kMaxDecodedPixels before decoding, and damaged or cut-off files, with
// ImageFormatError.
cv::Mat decodeHeif(const QByteArray &bytes, DecodeOrientation orientation, QSize scaledTo = QSize());

} // namespace quorvale
