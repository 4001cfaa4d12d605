#pragma once

#include "services/images/image_quality.h"

#include <QByteArray>

#include <opencv2/core.hpp>

namespace quorvale {

// The stored form of an incoming picture and what is known about it.
struct ProcessedImage {
    QByteArray fullJpeg;
    QByteArray thumbnailJpeg;
    int width = 0;
    int height = 0;
    qint64 differenceHash = 0;
    ImageQuality quality;
};

// Picture sizes and JPEG qualities of the image store.
inline constexpr int kFullImageMaxSide = 1600;
inline constexpr int kThumbnailMaxSide = 360;
inline constexpr int kFullImageJpegQuality = 85;
inline constexpr int kThumbnailJpegQuality = 80;
// Pictures whose sides differ by at most this share are squared: covers are square.
inline constexpr double kNearSquareTolerance = 0.06;

// The pure, synchronous image functions behind the image store. They are CPU-heavy: callers run them
// on a worker, never on the interface thread. Decoded pictures are 8-bit R, G, B (see decodeImage).
// Undecodable input throws ImageFormatError.
ProcessedImage processImage(const QByteArray &bytes);
QByteArray makeThumbnail(const QByteArray &bytes);
qint64 differenceHash(const cv::Mat &rgb);
qint64 differenceHashOfBytes(const QByteArray &bytes);
// An opaque colour as 0xAARRGGBB with alpha 255.
quint32 dominantColor(const cv::Mat &rgb);

} // namespace quorvale
