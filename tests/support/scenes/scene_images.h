#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include <opencv2/core.hpp>

#include <ZXing/BarcodeFormat.h>

#include <array>

namespace quorvale::scenes {

// Corners in pixels: top left, top right, bottom right, bottom left.
using Corners = std::array<QPointF, 4>;

cv::Mat rgbMat(const QImage &image);
QImage qimageOf(const cv::Mat &rgb);
QByteArray jpegBytes(const QImage &image, int quality);
QByteArray pngBytes(const QImage &image);
// The JPEG with an orientation tag (1 to 8) that tells viewers how to turn the stored rows.
QByteArray withExifOrientation(const QByteArray &jpeg, int orientation);
// The stored rows of a picture that, shown with the tag, looks like `upright` (the inverse turn).
QImage storedForOrientation(const QImage &upright, int orientation);
void writeFile(const QString &path, const QByteArray &bytes);

// A table top: wood-like grain, speckles and a few faint scratches.
QImage texturedBackground(QSize size, quint32 seed);
// The cover laid onto the picture with its corners at the given points, with a soft shadow.
QImage placeOnBackground(const QImage &background, const QImage &cover, const Corners &corners);

// One code, black on white with its quiet zone, each module `module` pixels wide; a linear code is
// `height` pixels high, a matrix code square.
QImage barcodeImage(ZXing::BarcodeFormat format, const QString &payload, int module, int height);

} // namespace quorvale::scenes
