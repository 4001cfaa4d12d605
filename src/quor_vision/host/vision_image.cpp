/*
 * Decodes picture files for the analyses and answers size questions from the file header without
 * decoding pixels. The loaders differ only in the decoding call they pass to one shared wrapper,
 * which turns a format failure into the plugin's own error.
 */
#include "quor_vision/host/vision_image.h"

#include "quor_vision/host/vision_plugin_error.h"
#include "services/images/image_codec.h"
#include "services/images/image_errors.h"

#include <QImageReader>

namespace quorvale::host {
namespace {

// Only ImageFormatError is translated; another exception passes through unchanged.
template <typename Decode>
cv::Mat load(const QString &path, Decode decode)
{
    try {
        return decode();
    } catch (const ImageFormatError &) {
        throw VisionPluginError(QStringLiteral("bad_image"), QStringLiteral("Cannot read image at ") + path);
    }
}

} // namespace

cv::Mat loadImage(const QString &path)
{
    return load(path, [&path] { return decodeImageFile(path, DecodeOrientation::upright); });
}

cv::Mat loadImageScaled(const QString &path, QSize size)
{
    return load(path, [&] { return decodeImageFile(path, DecodeOrientation::upright, size); });
}

cv::Mat loadImageArea(const QString &path, QRect area)
{
    return load(path, [&] { return decodeImageFileArea(path, DecodeOrientation::upright, area); });
}

std::optional<QSize> uprightImageSize(const QString &path)
{
    QImageReader reader(path);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return std::nullopt;
    // The Rotate90 bit is also set in the 270 degree and the mirrored quarter turns, so one test
    // covers them: 4000 x 3000 stored becomes 3000 x 4000.
    return reader.transformation() & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
}

std::optional<QSize> reducedDecodeSize(const QString &path, int minimumSide)
{
    // The size as stored, before the orientation tag turns it: the size decoding scales.
    const QSize stored = QImageReader(path).size();
    if (!stored.isValid())
        return std::nullopt;
    int divisor = 1;
    // With 4000 x 3000 and a minimum of 1000, halves (2000) and quarters (1000) pass but eighths
    // (500) do not, giving 1000 x 750.
    while (divisor < 8 && std::max(stored.width(), stored.height()) / (2 * divisor) >= minimumSide)
        divisor *= 2;
    if (divisor == 1)
        return std::nullopt;
    // Rounds up, so 4001 at a quarter is 1001.
    return QSize((stored.width() + divisor - 1) / divisor, (stored.height() + divisor - 1) / divisor);
}

} // namespace quorvale::host
