#pragma once

#include <QRect>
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

// One word of a line as read, its box in the picture's pixels.
struct TextWord {
    QString text;
    double confidence = 0;
    QRect box;
};

// The words of one line as read, in order, split where they lie further apart than a few line
// heights: Tesseract's layout joins print at the same height across a whole cover into one line,
// so the bars of a product code, or the grain of the ground, beside a catalogue number became its
// tail. Each part keeps its words' text joined by blanks, their mean confidence and the box around
// them; a line without such a gap comes back as one part.
std::vector<TextWord> splitAtGaps(const std::vector<TextWord> &words, int lineHeight);

// One grey picture per polarity of print, each with the print dark on a light ground. Covers print
// in black or white far more than in colour: black lettering is dark in every channel and white
// lettering bright in every channel, while a coloured ground is bright in at least one channel and
// dark in at least one. So the brightest channel of each pixel sets black print apart from any
// coloured ground, and the darkest channel, inverted, white print; in plain grey, print on a
// photograph or a busy gradient often has the ground's own brightness.
cv::Mat darkPrint(const cv::Mat &rgb);
cv::Mat lightPrint(const cv::Mat &rgb);

// A grey picture with the print dark, its ground's light and shade divided out: the ground is
// estimated by closing the picture with a square wider than any stroke of print, so the blotches
// of a photograph behind the print become an even white and only the print stays dark.
cv::Mat evenGround(const cv::Mat &grey);

// How much a reading found: the letters and digits of the lines confident enough to be used, each
// weighted by its line's confidence.
double readingScore(const std::vector<TextLine> &lines);

// Height in pixels that one short line of print, such as the digits under a product code's bars, is
// brought to before it is read: the LSTM models were trained on lines of about this size, and both
// much smaller and much larger lettering lose letters.
inline constexpr int kLetteringHeight = 48;

// Covers each region (a polygon in pixels of `picture`, grey or colour) with the median colour of a
// ring around it, so the bars of a product code are read neither as a line of their own nor as the
// tail of the print beside them.
void maskRegions(cv::Mat &picture, const std::vector<std::vector<cv::Point2f>> &regions);

// The factor that brings a line box of `boxHeight` pixels to kLetteringHeight.
double letteringScale(double boxHeight);

} // namespace quorvale::host
