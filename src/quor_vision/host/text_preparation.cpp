#include "quor_vision/host/text_preparation.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace quorvale::host {
namespace {

// Tiles of the contrast normalisation across the picture's shorter side: a cover's lettering and the
// ground right around it fall into one tile.
constexpr int kContrastTiles = 8;
constexpr double kContrastLimit = 2.0;
// The ring whose grey fills a masked region, as a share of the region's smaller side.
constexpr double kRingWidth = 0.15;

} // namespace

cv::Mat greyForText(const cv::Mat &rgb)
{
    CV_Assert(rgb.type() == CV_8UC3);
    cv::Mat grey;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    const int shorter = std::min(grey.cols, grey.rows);
    if (shorter < 2 * kContrastTiles)
        return grey;
    const int across = std::max(1, kContrastTiles * grey.cols / shorter);
    const int down = std::max(1, kContrastTiles * grey.rows / shorter);
    cv::Mat normalised;
    cv::createCLAHE(kContrastLimit, cv::Size(across, down))->apply(grey, normalised);
    return normalised;
}

void maskRegions(cv::Mat &grey, const std::vector<std::vector<cv::Point2f>> &regions)
{
    CV_Assert(grey.type() == CV_8UC1);
    const cv::Rect whole(0, 0, grey.cols, grey.rows);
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
        std::vector<uchar> values;
        const cv::Mat area = grey(around);
        for (int y = 0; y < area.rows; ++y)
            for (int x = 0; x < area.cols; ++x)
                if (outside.at<uchar>(y, x))
                    values.push_back(area.at<uchar>(y, x));
        uchar fill = 255;
        if (!values.empty()) {
            std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
            fill = values[values.size() / 2];
        }
        cv::fillConvexPoly(grey, polygon, cv::Scalar(fill));
    }
}

double letteringScale(double boxHeight)
{
    return boxHeight > 0 ? kLetteringHeight / boxHeight : 1.0;
}

double totalConfidence(const std::vector<TextLine> &lines)
{
    double total = 0;
    for (const TextLine &line : lines) {
        qsizetype letters = 0;
        for (const QChar c : line.text)
            letters += c.isLetterOrNumber() ? 1 : 0;
        total += line.confidence * double(letters);
    }
    return total;
}

} // namespace quorvale::host
