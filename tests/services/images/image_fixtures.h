#pragma once

#include "services/images/image_codec.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <functional>

namespace quorvale::test {

// Small generated pictures for the image tests; pixels are set exactly, no antialiasing.

inline QImage pictureOf(int width, int height, const std::function<QColor(int x, int y)> &colorAt)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, colorAt(x, y));
    return image;
}

inline QImage uniform(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(color);
    return image;
}

inline QImage checkerboard(int width, int height, int cell, int greyA, int greyB)
{
    return pictureOf(width, height, [=](int x, int y) {
        const int grey = ((x / cell + y / cell) % 2 == 0) ? greyA : greyB;
        return QColor(grey, grey, grey);
    });
}

inline QImage horizontalGradient(int width, int height)
{
    return pictureOf(width, height, [=](int x, int y) { return QColor(255 * x / width, 255 * y / height, 128); });
}

inline QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

inline QByteArray png(const QImage &image)
{
    return encoded(image, "PNG");
}

inline QByteArray jpeg(const QImage &image)
{
    return encoded(image, "JPEG", 90);
}

inline cv::Mat rgb(const QImage &image)
{
    return decodeImage(png(image), DecodeOrientation::asStored);
}

inline QSize sizeOf(const QByteArray &bytes)
{
    return QImage::fromData(bytes).size();
}

// A JPEG with an EXIF block carrying only the orientation tag, placed right after the start marker.
inline QByteArray withExifOrientation(const QByteArray &jpegBytes, quint8 orientation)
{
    const char app1[] = {
        '\xFF', '\xE1', 0, 34, 'E', 'x', 'i', 'f', 0, 0, // marker, length, identifier
        'M', 'M', 0, 42, 0, 0, 0, 8, // big-endian TIFF header, first directory at 8
        0, 1, // one entry
        1, 0x12, 0, 3, 0, 0, 0, 1, 0, char(orientation), 0, 0, // Orientation, SHORT, count 1, value
        0, 0, 0, 0, // no next directory
    };
    return jpegBytes.left(2) + QByteArray(app1, sizeof app1) + jpegBytes.mid(2);
}

// A JPEG whose frame header claims another size than its pixels; decoders trust the header.
inline QByteArray withClaimedSize(QByteArray jpegBytes, quint16 width, quint16 height)
{
    const qsizetype frame = jpegBytes.indexOf(QByteArray("\xFF\xC0", 2));
    jpegBytes[frame + 5] = char(height >> 8);
    jpegBytes[frame + 6] = char(height & 0xFF);
    jpegBytes[frame + 7] = char(width >> 8);
    jpegBytes[frame + 8] = char(width & 0xFF);
    return jpegBytes;
}

} // namespace quorvale::test
