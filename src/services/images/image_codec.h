#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <opencv2/core.hpp>

namespace quorvale {

// Whether decoding turns the picture upright by its orientation tag or keeps it as stored.
enum class DecodeOrientation { upright, asStored };

// Pictures above this many pixels are refused before their pixels are allocated: real photos stay
// well below it, while a crafted header could otherwise claim gigabytes.
inline constexpr qint64 kMaxDecodedPixels = 100'000'000;

// Decodes a raster picture (JPEG, PNG, WebP, TIFF, HEIC, GIF or BMP, recognised by its content) into
// an 8-bit, three-channel picture in R, G, B order (alpha is dropped). Throws ImageFormatError for
// any other format, for a picture cut off before its end, and for undecodable or oversized input.
cv::Mat decodeImage(const QByteArray &bytes, DecodeOrientation orientation);
// The same for the file at path. With a valid `scaledTo` the picture comes
// out at exactly that size (aspect ignored); a JPEG is then decoded at a fraction of its resolution.
// A file that cannot be opened is an ImageFormatError too.
cv::Mat decodeImageFile(const QString &path, DecodeOrientation orientation, QSize scaledTo = QSize());
// The part `area` of the file's picture at full size, in pixels of the picture as `orientation`
// turns it, clamped to the picture (empty when they do not meet). Only what the part needs is kept:
// a JPEG is decoded down to the part's lower edge and only the part's columns are stored, so a cut
// from a large photo costs a fraction of decoding it whole. The same refusals as decodeImageFile.
cv::Mat decodeImageFileArea(const QString &path, DecodeOrientation orientation, QRect area);

// Encodes an 8-bit R, G, B picture as a baseline JPEG of the given quality (0 to 100).
QByteArray encodeJpeg(const cv::Mat &rgb, int quality);

// A size scaled so that its longer side (the height of a portrait, else the width) is `side`, the
// other in proportion, at least 1.
QSize withLongerSide(QSize size, int side);

// A picture made smaller, as a JPEG: decoded as decodeImage decodes it (the same formats and
// refusals), its longer side at most `longestSide`. A JPEG is decoded at a fraction of its resolution,
// so this costs a fraction of decoding the whole picture.
QByteArray reducedJpeg(const QByteArray &bytes, DecodeOrientation orientation, int longestSide, int quality);

} // namespace quorvale
