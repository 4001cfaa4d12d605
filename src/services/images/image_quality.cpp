/*
 * Rates a picture by measures taken on a small copy and turns them into the issues shown to the
 * user. assessQuality flattens the copy into one row-major vector of luma values, which
 * sharpnessOf and glareFraction then read by index with the same width and height. Glare is found
 * by flooding each bright spot, bounding its size and looking at the ring around it.
 * ImageQuality::issues needs no pixels: it only compares the finished measures with the thresholds
 * below. Those thresholds belong to the scale of the working copy, so changing its size shifts
 * what they mean.
 */
#include "services/images/image_quality.h"

#include "l10n/l10n_lookup.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace quorvale {

namespace {

constexpr int kWorkingSide = 512;
constexpr double kDarkLuma = 12;
constexpr double kBrightLuma = 250;
constexpr double kSpotLuma = 248;
// Both limits are shares of the working copy. At 512 x 384, which is 196608 pixels, a spot counts
// from 158 up to 39321 pixels.
constexpr double kSpotMinShare = 0.0008;
constexpr double kSpotMaxShare = 0.2;
constexpr double kRingMaxMeanLuma = 200;

constexpr double kBlurryBelow = 60;
constexpr double kDarkMeanBelow = 45;
constexpr double kDarkShareAbove = 0.45;
constexpr double kBrightMeanAbove = 225;
constexpr double kBrightShareAbove = 0.35;
constexpr double kGlareShareAbove = 0.015;
constexpr int kLowResolutionBelow = 300;

cv::Mat workingCopy(const cv::Mat &rgb)
{
    // A 4000 x 3000 picture gives f = 0.128 and a copy of 512 x 384. A picture that already fits
    // is returned as it is, sharing its pixels with the caller's, so the result must not be
    // written to.
    const double f = double(kWorkingSide) / std::max(rgb.cols, rgb.rows);
    if (f >= 1)
        return rgb;
    cv::Mat copy;
    // A very long strip would round its short side to 0, which resize refuses: 10000 x 5 gives
    // 0.256, kept at 1.
    const cv::Size size(std::max(1, int(std::lround(rgb.cols * f))), std::max(1, int(std::lround(rgb.rows * f))));
    // Nearest-neighbour picks existing pixels. Averaging them would soften the very differences
    // sharpnessOf measures and pull small highlights below the spot threshold.
    cv::resize(rgb, copy, size, 0, 0, cv::INTER_NEAREST);
    return copy;
}

// Variance taken in one pass as the mean of the squares minus the square of the mean: responses of
// 10 and -10 give 100 - 0 = 100. The outermost pixels are left out because they lack a neighbour,
// so a picture under 3 pixels in either direction has no samples and gets 0, which issues()
// reports as blurry.
double sharpnessOf(const std::vector<double> &luma, int w, int h)
{
    double sum = 0;
    double sumSquares = 0;
    long n = 0;
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const auto at = [&](int px, int py) { return luma[size_t(py) * size_t(w) + size_t(px)]; };
            const double d = at(x, y - 1) + at(x, y + 1) + at(x - 1, y) + at(x + 1, y) - 4 * at(x, y);
            sum += d;
            sumSquares += d * d;
            ++n;
        }
    }
    if (n == 0)
        return 0;
    const double mean = sum / double(n);
    return sumSquares / double(n) - mean * mean;
}

// The corners are inclusive and have no defaults; floodSpot sets them from its start pixel.
struct Spot {
    long size = 0;
    int minX, maxX, minY, maxY;
};

// Grows the spot of bright pixels 4-connected to the start pixel; rows do not wrap into each other.
Spot floodSpot(const std::vector<double> &luma, int w, int h, int start, std::vector<char> &taken, std::vector<int> &queue)
{
    Spot spot{0, start % w, start % w, start / w, start / w};
    queue.clear();
    queue.push_back(start);
    taken[size_t(start)] = 1;
    // The queue grows while it is walked, so it is indexed rather than iterated: push_back may
    // move its storage. Pixels are marked taken when queued, not when visited, so none enters
    // twice.
    for (size_t head = 0; head < queue.size(); ++head) {
        const int index = queue[head];
        const int x = index % w;
        const int y = index / w;
        ++spot.size;
        spot.minX = std::min(spot.minX, x);
        spot.maxX = std::max(spot.maxX, x);
        spot.minY = std::min(spot.minY, y);
        spot.maxY = std::max(spot.maxY, y);
        const auto visit = [&](int next) {
            if (!taken[size_t(next)] && luma[size_t(next)] >= kSpotLuma) {
                taken[size_t(next)] = 1;
                queue.push_back(next);
            }
        };
        if (x > 0)
            visit(index - 1);
        if (x < w - 1)
            visit(index + 1);
        if (y > 0)
            visit(index - w);
        if (y < h - 1)
            visit(index + w);
    }
    return spot;
}

// Whether the ring around the spot's bounding box is on average darker than a reflection.
bool ringIsDark(const std::vector<double> &luma, int w, int h, const Spot &spot)
{
    // The ring widens with the box: one spanning 40 by 24 between its corners gets (40 + 24) / 8 =
    // 8 pixels, a tiny one 3. It is cut off at the picture's edges.
    const int m = std::max(3, ((spot.maxX - spot.minX) + (spot.maxY - spot.minY)) / 8);
    double sum = 0;
    long count = 0;
    for (int y = std::max(0, spot.minY - m); y <= std::min(h - 1, spot.maxY + m); ++y) {
        for (int x = std::max(0, spot.minX - m); x <= std::min(w - 1, spot.maxX + m); ++x) {
            const bool inside = x >= spot.minX && x <= spot.maxX && y >= spot.minY && y <= spot.maxY;
            if (!inside) {
                sum += luma[size_t(y) * size_t(w) + size_t(x)];
                ++count;
            }
        }
    }
    // A box that fills the whole picture leaves no ring, and such a spot is not glare.
    return count > 0 && sum / double(count) < kRingMaxMeanLuma;
}

} // namespace

QString message(QualityIssue issue)
{
    using L = AppLocalizations;
    // Indexed by the enum's value, so the entries must keep the order of QualityIssue, and a new
    // issue needs its text at the same position.
    static constexpr QString (L::*messages[])() const = {
        &L::photoIssueBlurry, &L::photoIssueTooDark, &L::photoIssueTooBright, &L::photoIssueGlare,
        &L::photoIssueLowResolution,
    };
    return (currentL10n().*messages[int(issue)])();
}

QList<QualityIssue> ImageQuality::issues() const
{
    QList<QualityIssue> found;
    if (sharpness < kBlurryBelow)
        found.append(QualityIssue::blurry);
    if (meanLuma < kDarkMeanBelow || darkShare > kDarkShareAbove)
        found.append(QualityIssue::tooDark);
    if (meanLuma > kBrightMeanAbove || brightShare > kBrightShareAbove)
        found.append(QualityIssue::tooBright);
    // A large bright share is already reported as too bright, so glare is not added to it. A
    // picture too bright by its mean alone can still get both.
    if (glareShare > kGlareShareAbove && brightShare <= kBrightShareAbove)
        found.append(QualityIssue::glare);
    if (std::min(width, height) < kLowResolutionBelow)
        found.append(QualityIssue::lowResolution);
    return found;
}

double glareFraction(const std::vector<double> &luma, int width, int height)
{
    const long n = long(width) * long(height);
    std::vector<char> taken(size_t(n), 0);
    std::vector<int> queue;
    long total = 0;
    // The taken marks are shared by all floods, so each spot is measured once, from its first
    // pixel in row order, and one that is rejected is not flooded again.
    for (int index = 0; index < n; ++index) {
        if (taken[size_t(index)] || luma[size_t(index)] < kSpotLuma)
            continue;
        const Spot spot = floodSpot(luma, width, height, index, taken, queue);
        const bool counts = double(spot.size) >= kSpotMinShare * double(n) && double(spot.size) <= kSpotMaxShare * double(n);
        if (counts && ringIsDark(luma, width, height, spot))
            total += spot.size;
    }
    return n == 0 ? 0 : double(total) / double(n);
}

ImageQuality assessQuality(const cv::Mat &rgb)
{
    CV_Assert(rgb.type() == CV_8UC3);
    const cv::Mat work = workingCopy(rgb);
    const int w = work.cols;
    const int h = work.rows;
    const long n = long(w) * long(h);

    std::vector<double> luma;
    luma.reserve(size_t(n));
    double sum = 0;
    long dark = 0;
    long bright = 0;
    for (int y = 0; y < h; ++y) {
        const auto *row = work.ptr<cv::Vec3b>(y);
        for (int x = 0; x < w; ++x) {
            // The weights sum to 1, so luma stays within 0 to 255. They rely on the R, G, B order:
            // swapped channels would exchange the weights of red and blue.
            const double l = 0.299 * row[x][0] + 0.587 * row[x][1] + 0.114 * row[x][2];
            sum += l;
            dark += l <= kDarkLuma;
            bright += l >= kBrightLuma;
            luma.push_back(l);
        }
    }

    ImageQuality quality;
    quality.sharpness = sharpnessOf(luma, w, h);
    // The flood is skipped when no pixel reaches kBrightLuma. Spots themselves grow from the
    // slightly lower kSpotLuma, so they take in their softer edges.
    quality.glareShare = bright > 0 ? glareFraction(luma, w, h) : 0;
    quality.meanLuma = sum / double(n);
    quality.brightShare = double(bright) / double(n);
    quality.darkShare = double(dark) / double(n);
    quality.width = rgb.cols;
    quality.height = rgb.rows;
    return quality;
}

} // namespace quorvale
