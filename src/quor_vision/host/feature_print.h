#pragma once

#include <QList>
#include <QString>

#include <opencv2/core.hpp>

namespace quorvale::host {

// Identifies the descriptor below. Prints of another revision are never compared with these, so
// any change to the computation must change this number.
inline constexpr int kFeaturePrintRevision = 101;

// The side of the square to which a picture is scaled (to fill, aspect ignored) before it is
// described; loaders may decode straight to a multiple of it.
inline constexpr int kFeaturePrintSide = 64;

// Whether glare spots (bright, nearly colourless pixels, as the cover shots measure them) and their
// rim are left out of what is described; `described` is the baseline that describes them too.
enum class GlarePolicy { leftOut, described };

// A short description of what a cover shows, such that the Euclidean distance between the prints
// of two photos of one cover is small (typically below 0.35) and that of two different covers large
// (typically above 0.65), whatever the photo's size, exposure, sharpness, compression, a glare spot
// or a few percent of tilt and crop. Takes an 8-bit R, G, B picture of any size; the result is the
// same bit for bit on every run and with any number of threads.
// Left out, a glare spot is filled in from the picture around it; a picture without glare gets the
// same print either way.
QList<float> featurePrintOf(const cv::Mat &rgb, GlarePolicy glare = GlarePolicy::leftOut);
// The print of the image file at path, upright; throws "bad_image" like every analysis.
QList<float> featurePrintOfFile(const QString &path, GlarePolicy glare = GlarePolicy::leftOut);


} // namespace quorvale::host
