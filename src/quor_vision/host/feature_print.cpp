#include "quor_vision/host/feature_print.h"

#include "quor_vision/host/vision_image.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quorvale::host {
namespace {

// The print describes a picture at S × S in three ways, each robust to what a second photo of the
// same cover changes:
// - light: where the picture is light or dark, on an 8 × 8 grid;
// - texture: where it is busy or plain (gradient strength), on a 4 × 4 grid; this tells apart the
//   records of one series that share a frame but not a picture;
// - colour: where it is red or green, yellow or blue, on 2 × 2, 4 × 4 and 8 × 8 grids.
// Each colour channel is first brought to zero mean and unit spread, so exposure, contrast and white
// balance drop out; light and texture cells are measured against their own mean and spread and
// softly clipped, so a glare spot moves only the cells it covers, and those only so far. The outer
// ring of cells, where a few percent of tilt or crop change most, counts less.
constexpr int S = kFeaturePrintSide;
constexpr double kBlur = 1.8;              // pixels at S: a misplaced crop stays within a cell
constexpr double kTextureBlur = 0.8;
constexpr double kSpreadFloor = 4.0 / 255.0; // keeps a flat picture's noise from being blown up
constexpr double kLightFloor = 0.16;
constexpr double kTextureFloor = 0.02;
constexpr double kClip = 2.0;
constexpr double kBorderWeight = 0.4;
constexpr double kLightWeight = 0.5;
constexpr double kTextureWeight = 0.4;
constexpr double kColourWeight = 1.25;
struct ColourLevel {
    int grid;
    double weight;
};
constexpr ColourLevel kColourLevels[] = {{2, 0.7}, {4, 0.7}, {8, 1.0}};
// Glare, as the cover shots measure it: luminance at least 240 and channels at most 28 apart. Its
// rim, which a reflection brightens without burning out, is left out too: kGlareRim of the picture's
// shorter side around it. An output pixel keeps its own value while at least kKeptShare of what it
// covers is kept.
constexpr double kGlareLuminance = 240;
constexpr int kGlareSpread = 28;
constexpr double kGlareRim = 0.03;
// Strokes narrower than twice this share of the shorter side are lettering, not glare.
constexpr double kGlareStroke = 0.015;
// A shot has glare when this share of it is glare (the cover shots' rule).
constexpr std::pair<double, double> kGlareShare{0.004, 0.3};
constexpr double kKeptShare = 0.5;
// Brings the unit vector onto the matcher's distance scale: photos of one cover fall below 0.35,
// different covers above 0.65.
constexpr double kScale = 0.75;

// One channel of S × S values, row by row.
using Plane = std::vector<double>;

// For each output index: the source indices it covers and their shares of it.
std::vector<std::vector<std::pair<int, double>>> sharesOf(int from)
{
    std::vector<std::vector<std::pair<int, double>>> table(S);
    const double step = double(from) / S;
    for (int i = 0; i < S; ++i) {
        const double begin = i * step, end = (i + 1) * step;
        for (int x = int(begin); x < from && x < end; ++x) {
            const double share = std::min(end, x + 1.0) - std::max(begin, double(x));
            if (share > 0)
                table[size_t(i)].emplace_back(x, share / step);
        }
    }
    return table;
}

// Area-weighted scaling to S × S, aspect ignored, in plain loops: the result never depends on how a
// library would split the work between threads.
std::array<Plane, 3> scaleToFill(const cv::Mat &rgb)
{
    const auto columns = sharesOf(rgb.cols), rows = sharesOf(rgb.rows);
    std::array<Plane, 3> across;
    for (Plane &plane : across)
        plane.assign(size_t(rgb.rows) * S, 0.0);
    for (int y = 0; y < rgb.rows; ++y) {
        const uchar *row = rgb.ptr<uchar>(y);
        for (int i = 0; i < S; ++i)
            for (const auto &[x, share] : columns[size_t(i)])
                for (size_t c = 0; c < 3; ++c)
                    across[c][size_t(y) * S + size_t(i)] += share * row[3 * x + int(c)] / 255.0;
    }
    std::array<Plane, 3> out;
    for (size_t c = 0; c < 3; ++c) {
        out[c].assign(size_t(S) * S, 0.0);
        for (int j = 0; j < S; ++j)
            for (const auto &[y, share] : rows[size_t(j)])
                for (int i = 0; i < S; ++i)
                    out[c][size_t(j) * S + size_t(i)] += share * across[c][size_t(y) * S + size_t(i)];
    }
    return out;
}

// The same leaving out the pixels `keep` marks 0: each output pixel is the mean of the kept pixels
// it covers, and one that covers (almost) none takes the mean of its filled neighbours, working in
// from the rim of the left-out area, as if the picture went on under it.
constexpr std::pair<int, int> kNeighbours[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

std::array<Plane, 3> scaleToFillKept(const cv::Mat &rgb, const cv::Mat &keep)
{
    cv::Mat weighted;
    cv::Mat kept3;
    cv::cvtColor(keep, kept3, cv::COLOR_GRAY2RGB);
    cv::bitwise_and(rgb, kept3, weighted);
    std::array<Plane, 3> sums = scaleToFill(weighted);
    const Plane weight = scaleToFill(kept3)[0];
    Plane known(size_t(S) * S, 0.0);
    for (size_t i = 0; i < known.size(); ++i) {
        if (weight[i] < kKeptShare)
            continue;
        known[i] = 1.0;
        for (Plane &plane : sums)
            plane[i] /= weight[i];
    }
    for (bool missing = true; missing;) {
        missing = false;
        Plane next = known;
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
                const size_t i = size_t(y) * S + size_t(x);
                if (known[i] > 0)
                    continue;
                std::array<double, 3> total{};
                double count = 0;
                for (const auto &[dx, dy] : kNeighbours) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= S || ny >= S || known[size_t(ny) * S + size_t(nx)] <= 0)
                        continue;
                    for (size_t c = 0; c < 3; ++c)
                        total[c] += sums[c][size_t(ny) * S + size_t(nx)];
                    ++count;
                }
                if (count == 0) {
                    missing = true;
                    continue;
                }
                for (size_t c = 0; c < 3; ++c)
                    sums[c][i] = total[c] / count;
                next[i] = 1.0;
            }
        if (missing && next == known)
            break; // nothing kept at all: leave the rest as it is
        known = std::move(next);
    }
    return sums;
}

// The glare spots of the picture marked 0, all else 255; empty when it has none. Glare pixels are
// those of the cover shots' rule (bright and nearly colourless); only compact spots of them count,
// so white lettering is never taken for glare, and only when they cover as much of the picture as
// a shot with glare does (0.4 to 30 %), so a white cover stays a white cover. A spot is widened by
// its soft rim, which a reflection brightens without burning out.
cv::Mat withoutGlare(const cv::Mat &rgb)
{
    cv::Mat glare(rgb.size(), CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < rgb.rows; ++y) {
        const uchar *row = rgb.ptr<uchar>(y);
        uchar *out = glare.ptr<uchar>(y);
        for (int x = 0; x < rgb.cols; ++x) {
            const int r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2];
            const double luminance = 0.299 * r + 0.587 * g + 0.114 * b;
            if (luminance >= kGlareLuminance && std::max({r, g, b}) - std::min({r, g, b}) <= kGlareSpread)
                out[x] = 255;
        }
    }
    const int shorter = std::min(rgb.cols, rgb.rows);
    const auto disc = [](int radius) {
        return cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * radius + 1, 2 * radius + 1));
    };
    cv::morphologyEx(glare, glare, cv::MORPH_OPEN, disc(std::max(1, int(std::lround(kGlareStroke * shorter)))));
    const double share = double(cv::countNonZero(glare)) / double(glare.total());
    if (share < kGlareShare.first || share > kGlareShare.second)
        return {};
    cv::dilate(glare, glare, disc(std::max(1, int(std::lround(kGlareRim * shorter)))));
    cv::Mat keep;
    cv::bitwise_not(glare, keep);
    return keep;
}

void standardise(Plane &plane)
{
    double mean = 0;
    for (double v : plane)
        mean += v;
    mean /= double(plane.size());
    double variance = 0;
    for (double v : plane)
        variance += (v - mean) * (v - mean);
    const double spread = std::sqrt(variance / double(plane.size())) + kSpreadFloor;
    for (double &v : plane)
        v = (v - mean) / spread;
}

Plane blur(const Plane &in, double sigma)
{
    const int radius = int(std::ceil(sigma * 3));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double total = 0;
    for (int k = -radius; k <= radius; ++k)
        total += kernel[size_t(k + radius)] = std::exp(-k * k / (2 * sigma * sigma));
    for (double &k : kernel)
        k /= total;
    const auto at = [](int v) { return size_t(std::clamp(v, 0, S - 1)); };
    Plane across(in.size()), out(in.size());
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            double sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += kernel[size_t(k + radius)] * in[size_t(y) * S + at(x + k)];
            across[size_t(y) * S + size_t(x)] = sum;
        }
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            double sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += kernel[size_t(k + radius)] * across[at(y + k) * S + size_t(x)];
            out[size_t(y) * S + size_t(x)] = sum;
        }
    return out;
}

Plane gradientStrength(const Plane &plane)
{
    Plane out(plane.size(), 0.0);
    for (int y = 1; y < S - 1; ++y)
        for (int x = 1; x < S - 1; ++x) {
            const double gx = plane[size_t(y) * S + size_t(x + 1)] - plane[size_t(y) * S + size_t(x - 1)];
            const double gy = plane[size_t(y + 1) * S + size_t(x)] - plane[size_t(y - 1) * S + size_t(x)];
            out[size_t(y) * S + size_t(x)] = std::sqrt(gx * gx + gy * gy);
        }
    return out;
}

// Means of grid × grid cells, row by row.
std::vector<double> cellMeans(const Plane &plane, int grid)
{
    const int cell = S / grid;
    std::vector<double> out(size_t(grid) * grid, 0.0);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            out[size_t(y / cell) * grid + size_t(x / cell)] += plane[size_t(y) * S + size_t(x)];
    for (double &v : out)
        v /= double(cell) * cell;
    return out;
}

double cellWeight(size_t index, int grid)
{
    const int x = int(index) % grid, y = int(index) / grid;
    return x == 0 || y == 0 || x == grid - 1 || y == grid - 1 ? kBorderWeight : 1.0;
}

// Cells measured against their own mean and spread, softly clipped at kClip spreads.
void appendClipped(std::vector<double> &parts, const std::vector<double> &cells, int grid, double floor, double weight)
{
    double mean = 0;
    for (double v : cells)
        mean += v;
    mean /= double(cells.size());
    double variance = 0;
    for (double v : cells)
        variance += (v - mean) * (v - mean);
    const double spread = std::sqrt(variance / double(cells.size())) + floor;
    for (size_t i = 0; i < cells.size(); ++i)
        parts.push_back(cellWeight(i, grid) * weight / grid * kClip * std::tanh((cells[i] - mean) / spread / kClip));
}

} // namespace

QList<float> featurePrintOf(const cv::Mat &rgb, GlarePolicy glare)
{
    CV_Assert(rgb.type() == CV_8UC3 && !rgb.empty());
    // A glare spot is left out of the input; a picture without one is described exactly as before,
    // so stored prints of clean covers keep matching.
    const cv::Mat keep = glare == GlarePolicy::leftOut ? withoutGlare(rgb) : cv::Mat();
    std::array<Plane, 3> channel = keep.empty() ? scaleToFill(rgb) : scaleToFillKept(rgb, keep);
    for (Plane &plane : channel)
        standardise(plane);
    Plane sharpLight(size_t(S) * S);
    for (size_t i = 0; i < sharpLight.size(); ++i)
        sharpLight[i] = (channel[0][i] + channel[1][i] + channel[2][i]) / 3.0;
    const Plane texture = gradientStrength(blur(sharpLight, kTextureBlur));
    for (Plane &plane : channel)
        plane = blur(plane, kBlur);
    Plane light(size_t(S) * S), redGreen(size_t(S) * S), yellowBlue(size_t(S) * S);
    for (size_t i = 0; i < light.size(); ++i) {
        const double r = channel[0][i], g = channel[1][i], b = channel[2][i];
        light[i] = (r + g + b) / 3.0;
        redGreen[i] = r - g;
        yellowBlue[i] = (r + g) / 2.0 - b;
    }

    std::vector<double> parts;
    appendClipped(parts, cellMeans(light, 8), 8, kLightFloor, kLightWeight);
    appendClipped(parts, cellMeans(texture, 4), 4, kTextureFloor, kTextureWeight);
    for (const ColourLevel &level : kColourLevels) {
        const double weight = level.weight * kColourWeight / std::sqrt(2.0 * level.grid * level.grid);
        for (const Plane *plane : {&redGreen, &yellowBlue}) {
            const std::vector<double> cells = cellMeans(*plane, level.grid);
            for (size_t i = 0; i < cells.size(); ++i)
                parts.push_back((level.grid == 8 ? cellWeight(i, 8) : 1.0) * weight * cells[i]);
        }
    }

    double norm = 0;
    for (double v : parts)
        norm += v * v;
    norm = std::sqrt(norm) + 1e-12;
    QList<float> print;
    print.reserve(qsizetype(parts.size()));
    for (double v : parts)
        print.append(float(kScale * v / norm));
    return print;
}

QList<float> featurePrintOfFile(const QString &path, GlarePolicy glare)
{
    // Decoded straight at twice the working size: the print ignores finer detail anyway.
    return featurePrintOf(loadImageScaled(path, QSize(2 * S, 2 * S)), glare);
}

} // namespace quorvale::host
