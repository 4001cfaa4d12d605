#include "quor_vision/host/vision_image.h"

#include "quor_vision/host/vision_plugin_error.h"
#include "services/images/image_codec.h"
#include "services/images/image_errors.h"

namespace quorvale::host {
namespace {

cv::Mat load(const QString &path, QSize size)
{
    try {
        return decodeImageFile(path, DecodeOrientation::upright, size);
    } catch (const ImageFormatError &) {
        throw VisionPluginError(QStringLiteral("bad_image"), QStringLiteral("Cannot read image at ") + path);
    }
}

} // namespace

cv::Mat loadImage(const QString &path)
{
    return load(path, QSize());
}

cv::Mat loadImageScaled(const QString &path, QSize size)
{
    return load(path, size);
}

} // namespace quorvale::host
