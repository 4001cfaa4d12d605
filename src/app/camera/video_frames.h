#pragma once

#include <QImage>
#include <QVideoFrame>

namespace quorvale {

// A frame holding a copy of the picture's pixels (32-bit BGRA), as a camera would deliver it.
QVideoFrame videoFrameFromImage(const QImage &image);

// The frame's luminance, one byte per pixel; a null image when the frame cannot be read.
QImage grayFromFrame(const QVideoFrame &frame);

} // namespace quorvale
