/*
 * Converts between images and video frames: one way copies pixels into a new BGRA frame, the other
 * reduces a frame to grey for decoding.
 */
#include "app/camera/video_frames.h"

#include <cstring>

namespace quorvale {

QVideoFrame videoFrameFromImage(const QImage &image)
{
    // On little-endian machines ARGB32 lies in memory as B, G, R, A, which matches the frame's
    // format.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(argb.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const int rowBytes = argb.width() * 4;
    // Copied row by row because the frame's rows may be longer than width × 4 bytes.
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), argb.constScanLine(y), size_t(rowBytes));
    frame.unmap();
    return frame;
}

QImage grayFromFrame(const QVideoFrame &frame)
{
    // map() is not const, so a second handle to the same frame is mapped.
    QVideoFrame mapped(frame);
    const QVideoFrameFormat::PixelFormat format = mapped.pixelFormat();
    const bool bgra = format == QVideoFrameFormat::Format_BGRA8888 || format == QVideoFrameFormat::Format_BGRX8888;
    if (bgra && mapped.map(QVideoFrame::ReadOnly)) {
        // Wrapping the mapped bytes avoids a colour conversion of the whole frame.
        const QImage view(mapped.bits(0), mapped.width(), mapped.height(), mapped.bytesPerLine(0),
                          QImage::Format_RGB32);
        // The conversion writes new pixels, so the result stays valid after unmap().
        QImage gray = view.convertToFormat(QImage::Format_Grayscale8);
        mapped.unmap();
        return gray;
    }
    // Other pixel formats, and frames that could not be mapped, take the slower route through
    // toImage().
    const QImage image = frame.toImage();
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace quorvale
