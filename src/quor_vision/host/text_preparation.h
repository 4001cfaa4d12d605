#pragma once

#include <QRectF>
#include <QString>

#include <opencv2/core.hpp>

#include <vector>

namespace quorvale::host {

// One line of print: its best reading, a confidence from 0 to 1 and its box, normalised to the
// picture with the origin at the top left.
struct TextLine {
    QString text;
    double confidence = 0;
    QRectF box;
};

// How a picture is made ready for Tesseract, which reads dark, evenly lit lettering of a moderate
// size on a light ground best, and covers print on gradients and photographs, often light on dark.

// Height in pixels of a line's box (ascenders to descenders) that the line is brought to before it
// is read: the LSTM models were trained on lines of about this size, and both much smaller and
// much larger lettering lose letters.
inline constexpr int kLetteringHeight = 48;

// Grey, with its contrast normalised in tiles, so lettering on a gradient or a photograph stands out
// from its own surroundings as much as lettering on a plain ground.
cv::Mat greyForText(const cv::Mat &rgb);

// Covers each region (a polygon in pixels of `grey`) with the middle grey of a ring around it, so
// the bars of a product code are read neither as a line of their own nor as the tail of the print
// beside them.
void maskRegions(cv::Mat &grey, const std::vector<std::vector<cv::Point2f>> &regions);

// The factor that brings a line box of `boxHeight` pixels to kLetteringHeight.
double letteringScale(double boxHeight);

// What a pass read, as one number: each line's confidence weighted by its letters and digits, so a
// pass that reads the title well beats one that only reads scraps with confidence.
double totalConfidence(const std::vector<TextLine> &lines);

} // namespace quorvale::host
