#pragma once

#include <QList>
#include <QString>

#include <opencv2/core.hpp>

#include <vector>

namespace quorvale {

// What the photo preview tells the user about a picture, in the order it lists them.
enum class QualityIssue { blurry, tooDark, tooBright, glare, lowResolution };

// The issue's text in the current interface language.
QString message(QualityIssue issue);

// Measures of one picture; width and height are those of the assessed picture, not its working copy.
struct ImageQuality {
    double sharpness = 0; // variance of the Laplacian of the luma
    double meanLuma = 0; // 0 to 255
    double brightShare = 0; // share of pixels with luma >= 250
    double darkShare = 0; // share of pixels with luma <= 12
    double glareShare = 0; // share of pixels in bright spots ringed by darker picture
    int width = 0;
    int height = 0;

    QList<QualityIssue> issues() const;

    bool operator==(const ImageQuality &) const = default;
};

// Measures an 8-bit R, G, B picture on a copy of at most 512 pixels on its longer side.
ImageQuality assessQuality(const cv::Mat &rgb);

// Share of a w x h luma picture covered by bright spots that are surrounded by darker picture.
double glareFraction(const std::vector<double> &luma, int width, int height);

} // namespace quorvale
