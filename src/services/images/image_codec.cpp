#include "services/images/image_codec.h"

#include "services/images/heif_codec.h"
#include "services/images/image_completeness.h"
#include "services/images/image_errors.h"
#include "services/images/jpeg_scaled.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace quorvale {

namespace {

// The reader's own limit, in MiB, as a backstop for formats whose header gives no size: the largest
// accepted picture at 8 bytes per pixel (16-bit channels with alpha).
constexpr int kAllocationLimitMiB = int((kMaxDecodedPixels * 8 + (1 << 20) - 1) >> 20);

bool tooLarge(QSize size)
{
    return qint64(size.width()) * qint64(size.height()) > kMaxDecodedPixels;
}

// Raster formats only. A vector picture (SVG) may refer to other files and draw them, so a cover
// could pull a local file into the collection; the text formats (XPM, XBM, PBM) are no covers.
bool isRasterFormat(const QByteArray &format)
{
    static const QByteArrayList formats{"jpeg", "png", "webp", "tiff", "heic", "heif", "gif", "bmp"};
    return formats.contains(format);
}

// Maps pixels of the picture as stored onto the picture the orientation tag turns it into: a
// horizontal mirror, a vertical flip, then a quarter turn clockwise, as the reader applies them.
QTransform uprightFromStored(QSize stored, QImageIOHandler::Transformations turn)
{
    QTransform transform;
    if (turn & QImageIOHandler::TransformationMirror)
        transform *= QTransform(-1, 0, 0, 1, stored.width(), 0);
    if (turn & QImageIOHandler::TransformationFlip)
        transform *= QTransform(1, 0, 0, -1, 0, stored.height());
    if (turn & QImageIOHandler::TransformationRotate90)
        transform *= QTransform(0, 1, -1, 0, stored.height(), 0);
    return transform;
}

QSize uprightSize(QSize stored, QImageIOHandler::Transformations turn)
{
    return turn & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
}

// The part of the decoded picture `area` asks for (none: all of it), as its own copy.
cv::Mat cut(const cv::Mat &rgb, const std::optional<QRect> &area)
{
    if (!area)
        return rgb;
    const cv::Rect part = cv::Rect(area->x(), area->y(), area->width(), area->height()) & cv::Rect(0, 0, rgb.cols, rgb.rows);
    return part.empty() ? cv::Mat(0, 0, CV_8UC3) : cv::Mat(rgb(part).clone());
}

// Readies the reader for bytes of a raster format with every check that can be made before the
// pixels are decoded; false for a HEIF picture, which libheif decodes instead.
bool readyToRead(QImageReader &reader, const QByteArray &bytes, DecodeOrientation orientation)
{
    // The format is told by the content alone; asking for it picks the reader that decodes below.
    const QByteArray format = reader.format();
    // Qt on this platform ships no HEIF reader: HEIC photos are decoded by libheif instead.
    if (format.isEmpty() && isHeifImage(bytes))
        return false;
    if (!isRasterFormat(format) || !isCompleteImage(bytes, format))
        throw ImageFormatError();
    reader.setAutoTransform(orientation == DecodeOrientation::upright);
    reader.setAllocationLimit(kAllocationLimitMiB);
    const QSize announced = reader.size();
    if (announced.isValid() && tooLarge(announced))
        throw ImageFormatError();
    return true;
}

// A decoded picture brought to exactly `size`. A JPEG decoded at the eighth of its resolution that
// covers the size is at most a quarter larger, where two neighbours per pixel lose nothing; only a
// picture far larger, decoded at one eighth, needs every pixel averaged in.
cv::Mat resizedTo(const cv::Mat &rgb, QSize size)
{
    if (rgb.cols == size.width() && rgb.rows == size.height())
        return rgb;
    const bool near = rgb.cols * 4 <= size.width() * 5 && rgb.rows * 4 <= size.height() * 5;
    cv::Mat result;
    cv::resize(rgb, result, cv::Size(size.width(), size.height()), 0, 0, near ? cv::INTER_LINEAR : cv::INTER_AREA);
    return result;
}

QImage readChecked(QImageReader &reader)
{
    QImage image;
    if (!reader.read(&image) || image.isNull() || tooLarge(image.size()))
        throw ImageFormatError();
    return image;
}

// `area`: the part of the picture, as `orientation` turns it, to keep; none for all of it.
cv::Mat decode(const QByteArray &bytes, DecodeOrientation orientation, QSize scaled,
               std::optional<QRect> area = std::nullopt)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!readyToRead(reader, bytes, orientation))
        return cut(decodeHeif(bytes, orientation, scaled), area);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    const QSize announced = reader.size();
    if (area && announced.isValid()) {
        // The reader clips the picture as stored, before it turns it upright.
        const QImageIOHandler::Transformations turn =
            orientation == DecodeOrientation::upright ? reader.transformation() : QImageIOHandler::TransformationNone;
        const QRect wanted = *area & QRect(QPoint(0, 0), uprightSize(announced, turn));
        if (wanted.isEmpty())
            return cv::Mat(0, 0, CV_8UC3);
        reader.setClipRect(uprightFromStored(announced, turn).inverted().mapRect(QRectF(wanted)).toAlignedRect()
                           & QRect(QPoint(0, 0), announced));
        area.reset(); // the reader's result is the part
    }

    QImage image = readChecked(reader);
    if (image.format() == QImage::Format_RGB32 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        // What the JPEG reader gives: B, G, R, 0xff in memory. One pass straight into the result
        // instead of a converted copy and then a copy of that.
        const cv::Mat bgra(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
        cv::Mat rgb;
        cv::cvtColor(bgra, rgb, cv::COLOR_BGRA2RGB);
        return cut(rgb, area);
    }
    if (image.format() != QImage::Format_RGB888)
        image.convertTo(QImage::Format_RGB888);
    const cv::Mat rgb(image.height(), image.width(), CV_8UC3, image.bits(), size_t(image.bytesPerLine()));
    return area ? cut(rgb, area) : rgb.clone();
}

QByteArray encodeJpegImage(const QImage &image, int quality)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error("JPEG encoding failed: " + writer.errorString().toStdString());
    return encoded;
}

} // namespace

cv::Mat decodeImage(const QByteArray &bytes, DecodeOrientation orientation)
{
    return decode(bytes, orientation, QSize());
}

cv::Mat decodeImageFile(const QString &path, DecodeOrientation orientation, QSize scaledTo)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImageFormatError();
    return decode(file.readAll(), orientation, scaledTo);
}

cv::Mat decodeImageFileArea(const QString &path, DecodeOrientation orientation, QRect area)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImageFormatError();
    return decode(file.readAll(), orientation, QSize(), area);
}

QByteArray encodeJpeg(const cv::Mat &rgb, int quality)
{
    CV_Assert(rgb.type() == CV_8UC3);
    return encodeJpegImage(QImage(rgb.data, rgb.cols, rgb.rows, qsizetype(rgb.step), QImage::Format_RGB888), quality);
}

QSize withLongerSide(QSize size, int side)
{
    const auto proportional = [side](int other, int longer) {
        return std::max(1, int(std::lround(double(other) * side / longer)));
    };
    if (size.width() < size.height())
        return {proportional(size.width(), size.height()), side};
    return {side, proportional(size.height(), size.width())};
}

QByteArray reducedJpeg(const QByteArray &bytes, DecodeOrientation orientation, int longestSide, int quality)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (readyToRead(reader, bytes, orientation)) {
        const QSize announced = reader.size();
        const bool larger = announced.isValid() && std::max(announced.width(), announced.height()) > longestSide;
        const QSize wanted = larger ? withLongerSide(announced, longestSide) : announced;
        if (reader.format() == "jpeg" && orientation == DecodeOrientation::asStored && announced.isValid()) {
            if (std::optional<cv::Mat> covering = decodeJpegCovering(bytes, wanted))
                return encodeJpeg(resizedTo(*covering, wanted), quality);
        }
        // A JPEG decoder scales while it decodes, so most of the picture's pixels are never made.
        if (larger)
            reader.setScaledSize(wanted);
        image = readChecked(reader);
    } else {
        const cv::Mat rgb = decodeHeif(bytes, orientation, QSize());
        image = QImage(rgb.data, rgb.cols, rgb.rows, qsizetype(rgb.step), QImage::Format_RGB888).copy();
    }
    if (std::max(image.width(), image.height()) > longestSide)
        image = image.scaled(withLongerSide(image.size(), longestSide), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Alpha is dropped as decodeImage drops it; the JPEG reader's own format goes to the writer as it is.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_RGB888)
        image.convertTo(QImage::Format_RGB888);
    return encodeJpegImage(image, quality);
}

} // namespace quorvale
