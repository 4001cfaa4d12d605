#include "quor_vision/host/text_preparation.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace quorvale::host {
namespace {

// Lines read with less confidence than this are not used to identify a record.
constexpr double kUsableConfidence = 0.3;
// Words further apart than this many line heights belong to different lines; a blank between
// words is well under one.
constexpr double kWordGap = 2.5;
// The square the ground is estimated with, as a share of the picture's longer side: wider than the
// strokes of a cover's largest title lettering, narrower than the blotches of a photograph.
constexpr double kGroundScale = 0.04;
// The ring whose grey fills a masked region, as a share of the region's smaller side.
constexpr double kRingWidth = 0.15;

} // namespace

cv::Mat darkPrint(const cv::Mat &rgb)
{
    CV_Assert(rgb.type() == CV_8UC3);
    std::vector<cv::Mat> channels;
    cv::split(rgb, channels);
    cv::Mat brightest = cv::max(cv::max(channels[0], channels[1]), channels[2]);
    return brightest;
}

cv::Mat lightPrint(const cv::Mat &rgb)
{
    CV_Assert(rgb.type() == CV_8UC3);
    std::vector<cv::Mat> channels;
    cv::split(rgb, channels);
    cv::Mat darkest = cv::min(cv::min(channels[0], channels[1]), channels[2]);
    cv::Mat inverted;
    cv::bitwise_not(darkest, inverted);
    return inverted;
}

cv::Mat evenGround(const cv::Mat &grey)
{
    CV_Assert(grey.type() == CV_8UC1);
    const int side = std::max(3, int(kGroundScale * std::max(grey.rows, grey.cols)) | 1);
    cv::Mat ground;
    cv::morphologyEx(grey, ground, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(side, side)));
    cv::Mat even;
    cv::divide(grey, ground, even, 255.0);
    return even;
}

double readingScore(const std::vector<TextLine> &lines)
{
    double score = 0;
    for (const TextLine &line : lines) {
        if (line.confidence < kUsableConfidence)
            continue;
        qsizetype letters = 0;
        for (const QChar c : line.text)
            letters += c.isLetterOrNumber() ? 1 : 0;
        score += line.confidence * double(letters);
    }
    return score;
}

void maskRegions(cv::Mat &picture, const std::vector<std::vector<cv::Point2f>> &regions)
{
    CV_Assert(picture.depth() == CV_8U && picture.channels() <= 4);
    const cv::Rect whole(0, 0, picture.cols, picture.rows);
    const int channels = picture.channels();
    for (const std::vector<cv::Point2f> &region : regions) {
        if (region.size() < 3)
            continue;
        std::vector<cv::Point> polygon;
        for (const cv::Point2f &p : region)
            polygon.emplace_back(cvRound(p.x), cvRound(p.y));
        const cv::RotatedRect fit = cv::minAreaRect(region);
        const int ring = std::max(2, int(kRingWidth * std::min(fit.size.width, fit.size.height)));
        const cv::Rect around = (cv::boundingRect(polygon) + cv::Size(2 * ring, 2 * ring) - cv::Point(ring, ring)) & whole;
        if (around.empty())
            continue;
        cv::Mat inside = cv::Mat::zeros(around.size(), CV_8UC1);
        std::vector<cv::Point> local;
        for (const cv::Point &p : polygon)
            local.push_back(p - around.tl());
        cv::fillConvexPoly(inside, local, cv::Scalar(255));
        cv::Mat outside;
        cv::dilate(inside, outside, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * ring + 1, 2 * ring + 1)));
        outside.setTo(0, inside);
        // Each channel's median over the ring: the label's white never tints the fill, and a
        // coloured ground is filled with its own colour.
        cv::Scalar fill = cv::Scalar::all(255);
        const cv::Mat area = picture(around);
        for (int c = 0; c < channels; ++c) {
            std::vector<uchar> values;
            for (int y = 0; y < area.rows; ++y)
                for (int x = 0; x < area.cols; ++x)
                    if (outside.at<uchar>(y, x))
                        values.push_back(area.ptr<uchar>(y)[x * channels + c]);
            if (values.empty())
                continue;
            std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
            fill[c] = values[values.size() / 2];
        }
        cv::fillConvexPoly(picture, polygon, fill);
    }
}

std::vector<TextWord> splitAtGaps(const std::vector<TextWord> &words, int lineHeight)
{
    std::vector<TextWord> parts;
    int inPart = 0;
    for (const TextWord &word : words) {
        const bool apart = !parts.empty() && word.box.left() - parts.back().box.right() > kWordGap * lineHeight;
        if (parts.empty() || apart) {
            if (!parts.empty())
                parts.back().confidence /= inPart;
            parts.push_back(word);
            inPart = 1;
            continue;
        }
        TextWord &part = parts.back();
        part.text += QLatin1Char(' ') + word.text;
        part.confidence += word.confidence;
        part.box |= word.box;
        ++inPart;
    }
    if (!parts.empty())
        parts.back().confidence /= inPart;
    return parts;
}

double letteringScale(double boxHeight)
{
    return boxHeight > 0 ? kLetteringHeight / boxHeight : 1.0;
}

} // namespace quorvale::host
