#include "quor_vision/host/blurred_ean_reader.h"

#include <QHash>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <future>

namespace quorvale::host {
namespace {

using Pattern = std::array<float, 7>;

// The L set of digit patterns, one module per character; the G set is each reversed and inverted,
// the R set each inverted. The leading digit is the choice of L or G for the six left digits.
constexpr const char *kLCodes[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                     "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr const char *kParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                     "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

enum Set { kL, kG, kR };

struct Patterns {
    Pattern of[3][10];
};

const Patterns &patterns()
{
    static const Patterns made = [] {
        Patterns p{};
        for (int d = 0; d < 10; ++d)
            for (int k = 0; k < 7; ++k) {
                const float bar = kLCodes[d][k] == '1' ? 1.f : 0.f;
                p.of[kL][d][size_t(k)] = bar;
                p.of[kR][d][size_t(k)] = 1 - bar;
                p.of[kG][d][size_t(6 - k)] = 1 - bar;
            }
        return p;
    }();
    return made;
}

constexpr int kCodeModules = 95;
// Quiet modules rendered on either side of the bars.
constexpr int kPad = 4;
constexpr int kRendered = kCodeModules + 2 * kPad;

// First module of each of the twelve encoded digits.
constexpr int digitStart(int i)
{
    return i < 6 ? 3 + 7 * i : 50 + 7 * (i - 6);
}

// The standard normal distribution function, tabulated: rendering evaluates it for every pixel near
// every edge of every hypothesis.
constexpr int kCdfSteps = 1600;
constexpr double kCdfReach = 4.0;

double normalCdf(double z)
{
    static const std::vector<float> table = [] {
        std::vector<float> t(kCdfSteps + 1);
        for (int i = 0; i <= kCdfSteps; ++i)
            t[size_t(i)] = float(0.5 * std::erfc(-(-kCdfReach + 2 * kCdfReach * i / kCdfSteps) / std::sqrt(2.0)));
        return t;
    }();
    if (z <= -kCdfReach)
        return 0;
    if (z >= kCdfReach)
        return 1;
    const double at = (z + kCdfReach) * (kCdfSteps / (2 * kCdfReach));
    const int i = std::min(int(at), kCdfSteps - 1);
    return table[size_t(i)] + (at - i) * (table[size_t(i + 1)] - table[size_t(i)]);
}

struct Geometry {
    double start; // left edge of the first guard bar, in profile pixels
    double module; // pixels per module
    double blur; // sigma of the blur, in pixels
};

// How dark bars `bits` (bar = 1, space = 0, unknown = 0.5; bits[0] is module `first`) leave the
// profile at x once blurred: 0 on the ground, 1 inside a wide bar.
double darkness(const Geometry &g, const float *bits, int first, int count, double x)
{
    const double at = (x - g.start) / g.module - first;
    // Three sigmas: what lies beyond changes a pixel by less than a thousandth of the contrast.
    const double reach = 3 * g.blur / g.module + 1;
    const int from = std::max(0, int(std::floor(at - reach)));
    const int to = std::min(count - 1, int(std::ceil(at + reach)));
    double sum = 0;
    for (int k = from; k <= to; ++k) {
        if (bits[k] == 0)
            continue;
        const double left = g.start + (first + k) * g.module;
        sum += bits[k] * (normalCdf((x - left) / g.blur) - normalCdf((x - left - g.module) / g.blur));
    }
    return sum;
}

// The profile as ground level minus contrast times the rendered darkness, fitted by least squares
// over the code and a little of its quiet zones.
struct Levels {
    double light = 0;
    double contrast = 0;
    double rms = INFINITY; // of what the rendering leaves unexplained, in grey levels
};

Levels fitLevels(const std::vector<float> &profile, const Geometry &g, const std::array<float, kRendered> &bits)
{
    const int from = std::max(0, int(std::ceil(g.start - 3 * g.module)));
    const int to = std::min(int(profile.size()) - 1, int(std::floor(g.start + (kCodeModules + 3) * g.module)));
    double n = 0, st = 0, stt = 0, sp = 0, spp = 0, spt = 0;
    for (int j = from; j <= to; ++j) {
        const double t = darkness(g, bits.data(), -kPad, kRendered, j);
        const double p = profile[size_t(j)];
        n += 1, st += t, stt += t * t, sp += p, spp += p * p, spt += p * t;
    }
    Levels levels;
    if (n < kCodeModules)
        return levels;
    const double vt = stt - st * st / n, cov = spt - st * sp / n, vp = spp - sp * sp / n;
    if (vt <= 0 || cov >= 0)
        return levels;
    levels.contrast = -cov / vt;
    levels.light = (sp + levels.contrast * st) / n;
    levels.rms = std::sqrt(std::max(0.0, vp - cov * cov / vt) / n);
    return levels;
}

void put(std::array<float, kRendered> &bits, int module, float value)
{
    bits[size_t(module + kPad)] = value;
}

// The modules every EAN-13 shares: its guards, and the first and last module of each digit
// (a left digit starts with a space and ends with a bar, a right one the other way round).
std::array<float, kRendered> knownModules()
{
    std::array<float, kRendered> bits{};
    for (int k = 0; k < kCodeModules; ++k)
        put(bits, k, 0.5f);
    for (const auto &[module, bar] : {std::pair{0, 1}, {1, 0}, {2, 1}, {45, 0}, {46, 1}, {47, 0}, {48, 1}, {49, 0},
                                      {92, 1}, {93, 0}, {94, 1}})
        put(bits, module, float(bar));
    for (int i = 0; i < 12; ++i) {
        put(bits, digitStart(i), i < 6 ? 0.f : 1.f);
        put(bits, digitStart(i) + 6, i < 6 ? 1.f : 0.f);
    }
    return bits;
}

// The geometry, within `around` of the start, module width and blurs given, whose rendering of
// `bits` explains the profile best.
Geometry bestGeometry(const std::vector<float> &profile, const std::array<float, kRendered> &bits, Geometry around,
                      double startReach, double startStep, double moduleReach, double moduleStep,
                      std::initializer_list<double> blurs)
{
    Geometry best = around;
    double bestRms = INFINITY;
    for (double ds = -startReach; ds <= startReach + 1e-9; ds += startStep)
        for (double dm = -moduleReach; dm <= moduleReach + 1e-9; dm += moduleStep)
            for (const double blur : blurs) {
                const Geometry g{around.start + ds, around.module * (1 + dm), blur};
                const Levels levels = fitLevels(profile, g, bits);
                if (levels.rms < bestRms)
                    bestRms = levels.rms, best = g;
            }
    return best;
}

constexpr std::initializer_list<double> kBlurs = {0.7, 1.0, 1.3, 1.6, 1.9};

// The digits whose patterns explain the profile best, by dynamic programming over the twelve
// encoded digits: the blur reaches only a module or two into a neighbour, so each digit's cost
// depends on its own pattern and on the next-to-last module of the one before.
struct Decoded {
    QString code;
    std::array<float, kRendered> bits{};
};

Decoded decodeDigits(const std::vector<float> &profile, const Geometry &g, const Levels &levels)
{
    const Patterns &p = patterns();
    // cost[i][set][digit][module before the previous digit's last]
    double cost[12][3][10][2];
    for (int i = 0; i < 12; ++i) {
        const bool left = i < 6;
        const int s = digitStart(i);
        // Modules s-2 .. s+8 around the digit; the previous digit's last and the next digit's first
        // module are the same for every pattern, the one after that is unknown.
        std::array<float, 11> local{};
        local[1] = left ? 1.f : 0.f;
        local[9] = left ? 0.f : 1.f;
        local[10] = 0.5f;
        if (i == 5)
            local[10] = 1.f; // the middle guard
        if (i == 11)
            local[10] = 0.f; // the end guard
        const int from = std::max(0, int(std::ceil(g.start + s * g.module)));
        const int to = std::min(int(profile.size()), int(std::ceil(g.start + (s + 7) * g.module)));
        for (const Set set : {kL, kG, kR}) {
            if ((set == kR) == left)
                continue;
            for (int d = 0; d < 10; ++d)
                for (int before = 0; before < 2; ++before) {
                    local[0] = float(before);
                    if (i == 0)
                        local[0] = 0.f; // the start guard
                    if (i == 6)
                        local[0] = 1.f; // the middle guard
                    std::copy(p.of[set][d].begin(), p.of[set][d].end(), local.begin() + 2);
                    double sum = 0;
                    for (int j = from; j < to; ++j) {
                        const double seen = (levels.light - profile[size_t(j)]) / levels.contrast;
                        const double e = seen - darkness(g, local.data(), s - 2, int(local.size()), j);
                        sum += e * e;
                    }
                    cost[i][set][d][before] = sum;
                }
        }
    }
    const auto chain = [&](int first, const char *sets, int out[6]) {
        double best[6][10];
        int from[6][10] = {};
        for (int i = 0; i < 6; ++i) {
            const Set set = sets[i] == 'L' ? kL : sets[i] == 'G' ? kG : kR;
            for (int d = 0; d < 10; ++d) {
                if (i == 0) {
                    best[0][d] = cost[first][set][d][0];
                    continue;
                }
                const Set previous = sets[i - 1] == 'L' ? kL : sets[i - 1] == 'G' ? kG : kR;
                best[i][d] = INFINITY;
                for (int e = 0; e < 10; ++e) {
                    const double c = best[i - 1][e] + cost[first + i][set][d][int(p.of[previous][e][5])];
                    if (c < best[i][d])
                        best[i][d] = c, from[i][d] = e;
                }
            }
        }
        const int last = int(std::min_element(best[5], best[5] + 10) - best[5]);
        const double total = best[5][last];
        out[5] = last;
        for (int i = 5; i > 0; --i)
            out[i - 1] = from[i][out[i]];
        return total;
    };
    Decoded decoded;
    int leftDigits[6], rightDigits[6], bestLeft[6];
    int leading = 0;
    double bestCost = INFINITY;
    for (int first = 0; first < 10; ++first) {
        const double c = chain(0, kParity[first], leftDigits);
        if (c < bestCost)
            bestCost = c, leading = first, std::copy(leftDigits, leftDigits + 6, bestLeft);
    }
    chain(6, "RRRRRR", rightDigits);
    decoded.code = QString::number(leading);
    decoded.bits = knownModules();
    for (int i = 0; i < 12; ++i) {
        const int d = i < 6 ? bestLeft[i] : rightDigits[i - 6];
        const Set set = i >= 6 ? kR : kParity[leading][i] == 'L' ? kL : kG;
        decoded.code += QString::number(d);
        for (int k = 0; k < 7; ++k)
            put(decoded.bits, digitStart(i) + k, p.of[set][d][size_t(k)]);
    }
    return decoded;
}

bool checkDigitHolds(const QString &code)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += code[i].digitValue() * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10 == code[12].digitValue();
}

// What the rendered bars may leave unexplained, as a share of the contrast of a wide bar: noise
// and print flaws stay well below it, a wrong pattern in one digit does not.
constexpr double kMostUnexplained = 0.09;
// The same before the digits are known, half of whose modules are rendered as mid-grey: a profile
// far from that is no code, and its digits are not sought.
constexpr double kMostUnexplainedByGuards = 0.45;
// Blur beyond this share of a module leaves too little of the narrow bars: smooth shading, print
// and wood grain are then explained by some code or other.
constexpr double kMostBlurPerModule = 1.2;
// The least width of a module, in pixels.
constexpr double kLeastModule = 1.0;

// The EAN-13 code whose blurred bars best explain `profile` (grey levels across the bars, light
// ground, quiet zones either side), when its check digit holds and the rendered bars fit the profile
// closely; the bars roughly take hintLeft .. hintRight.
std::optional<QString> decodeBlurredEan13(const std::vector<float> &profile, double hintLeft, double hintRight)
{
    const double module = (hintRight - hintLeft) / kCodeModules;
    if (module < kLeastModule || hintLeft < 0 || hintRight >= double(profile.size()))
        return std::nullopt;
    // The geometry first, from the modules every code shares, then the digits, then the geometry
    // again with the whole code as decoded and the digits once more: both decodings must agree.
    const std::array<float, kRendered> known = knownModules();
    Geometry g = bestGeometry(profile, known, {hintLeft - 0.5 * module, module, 1.2}, 1.5 * module, 0.5, 0.04, 0.01,
                              {1.2});
    const auto fits = [](const Levels &levels, double share) {
        return std::isfinite(levels.rms) && levels.rms <= share * levels.contrast;
    };
    if (!fits(fitLevels(profile, g, known), kMostUnexplainedByGuards))
        return std::nullopt;
    g = bestGeometry(profile, known, g, 0, 1, 0, 1, kBlurs);
    g = bestGeometry(profile, known, g, 0.375, 0.125, 0.0075, 0.0025, {g.blur});
    const Levels guards = fitLevels(profile, g, known);
    if (!fits(guards, kMostUnexplainedByGuards))
        return std::nullopt;
    const Decoded decoded = decodeDigits(profile, g, guards);
    g = bestGeometry(profile, decoded.bits, g, 0.25, 0.125, 0.005, 0.0025, {g.blur - 0.3, g.blur, g.blur + 0.3});
    const Levels levels = fitLevels(profile, g, decoded.bits);
    if (!std::isfinite(levels.rms) || g.blur > kMostBlurPerModule * g.module)
        return std::nullopt;
    const Decoded again = decodeDigits(profile, g, levels);
    if (again.code != decoded.code || !checkDigitHolds(again.code))
        return std::nullopt;
    if (!fits(fitLevels(profile, g, again.bits), kMostUnexplained))
        return std::nullopt;
    return again.code;
}

// Bar fields are sought in a half-size copy, in cells of this many of its pixels: strong
// horizontal change with little vertical change, as upright bars turned by a few degrees give.
constexpr int kCell = 8;
// Mean change across, in grey levels between a pixel's neighbours, that sensor noise stays below.
constexpr double kLeastEnergy = 3;
constexpr double kAcrossOverAlong = 2.0;
// Cells a field must cover: a label of bars two pixels wide covers some sixty.
constexpr int kLeastCells = 20;
// A field this many times as wide as tall is a line of print.
constexpr int kWidestField = 4;
// Fields read at most, the strongest first.
constexpr int kMostFields = 6;
// Strips of bars each half of a field is read in.
constexpr int kStripsPerHalf = 4;

std::vector<cv::Rect> barFields(const cv::Mat &grey)
{
    // Every other pixel of every other row: averaging would wash out bars two pixels wide, while
    // picking keeps their contrast, and the change is only summed over cells.
    if (grey.cols < 4 * kCell || grey.rows < 4 * kCell)
        return {};
    cv::Mat half;
    cv::resize(grey, half, cv::Size(grey.cols / 2, grey.rows / 2), 0, 0, cv::INTER_NEAREST);
    const cv::Size cells(half.cols / kCell, half.rows / kCell);
    // The change between a pixel's two neighbours across and along, summed per cell.
    const auto change = [&half, cells](int dx, int dy) {
        const cv::Size inner(half.cols - 2 * dx, half.rows - 2 * dy);
        cv::Mat a, e;
        cv::absdiff(half(cv::Rect(cv::Point(2 * dx, 2 * dy), inner)), half(cv::Rect(cv::Point(0, 0), inner)), a);
        cv::resize(a, e, cells, 0, 0, cv::INTER_AREA);
        return e;
    };
    auto along = std::async(std::launch::async, change, 0, 1);
    const cv::Mat ex = change(1, 0), ey = along.get();
    cv::Mat ex32, ey32;
    ex.convertTo(ex32, CV_32F);
    ey.convertTo(ey32, CV_32F);
    cv::Mat mask = (ex32 > kLeastEnergy) & (ex32 > kAcrossOverAlong * ey32);
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8);
    std::vector<std::pair<double, cv::Rect>> fields;
    for (int c = 1; c < count; ++c) {
        const int area = stats.at<int>(c, cv::CC_STAT_AREA);
        const cv::Rect box(stats.at<int>(c, cv::CC_STAT_LEFT), stats.at<int>(c, cv::CC_STAT_TOP),
                           stats.at<int>(c, cv::CC_STAT_WIDTH), stats.at<int>(c, cv::CC_STAT_HEIGHT));
        // A label's bars are some twice as wide as tall, lines of print far wider, a sleeve's edges far
        // taller.
        if (area < kLeastCells || box.width > kWidestField * box.height || box.height > 2 * box.width)
            continue;
        const double energy = cv::mean(ex32(box), labels(box) == c)[0] * area;
        const int scale = 2 * kCell;
        fields.emplace_back(energy, cv::Rect(box.x * scale, box.y * scale, box.width * scale, box.height * scale));
    }
    std::sort(fields.begin(), fields.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<cv::Rect> out;
    for (const auto &[energy, box] : fields)
        if (int(out.size()) < kMostFields)
            out.push_back(box);
    return out;
}

// The longest run of values at least `share` of `reference`.
std::pair<int, int> longestRun(const std::vector<double> &values, double threshold)
{
    std::pair<int, int> best{0, 0};
    int start = -1;
    for (int i = 0; i <= int(values.size()); ++i) {
        const bool in = i < int(values.size()) && values[size_t(i)] >= threshold;
        if (in && start < 0)
            start = i;
        if (!in && start >= 0) {
            if (i - start > best.second - best.first)
                best = {start, i};
            start = -1;
        }
    }
    return best;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    const size_t at = std::min(values.size() - 1, size_t(share * double(values.size())));
    std::nth_element(values.begin(), values.begin() + long(at), values.end());
    return values[at];
}

// The code a group of strips agrees on: found by at least two and by more than any other.
std::optional<QString> majority(const std::vector<QString> &found)
{
    QHash<QString, int> votes;
    for (const QString &code : found)
        ++votes[code];
    std::optional<QString> best;
    int most = 0;
    bool tie = false;
    for (auto it = votes.cbegin(); it != votes.cend(); ++it) {
        if (it.value() > most)
            best = it.key(), most = it.value(), tie = false;
        else if (it.value() == most)
            tie = true;
    }
    if (tie || most < 2)
        return std::nullopt;
    return best;
}

struct FieldReads {
    std::optional<QString> upper, lower;
    std::vector<cv::Point2f> outline;
};

FieldReads readField(const cv::Mat &grey, cv::Rect field)
{
    FieldReads reads;
    const cv::Rect area = cv::Rect(field.x - field.width / 4, field.y - field.height / 8, field.width * 3 / 2,
                                   field.height * 5 / 4)
        & cv::Rect(0, 0, grey.cols, grey.rows);
    if (area.width < 3 * kCodeModules / 2 || area.height < 16)
        return reads;
    cv::Mat crop, gx, gy;
    grey(area).convertTo(crop, CV_32F);
    // The bars' direction from the structure tensor: the mean orientation of the change across them.
    cv::Sobel(crop, gx, CV_32F, 1, 0);
    cv::Sobel(crop, gy, CV_32F, 0, 1);
    const double jxx = gx.dot(gx), jyy = gy.dot(gy), jxy = gx.dot(gy);
    const double angle = 0.5 * std::atan2(2 * jxy, jxx - jyy);
    const cv::Point2f across(float(std::cos(angle)), float(std::sin(angle)));
    const cv::Point2f along(-across.y, across.x);
    // The field resampled with its bars upright.
    const int w = area.width, h = area.height;
    const cv::Point2f centre(float(w) / 2, float(h) / 2);
    cv::Mat mapX(h, w, CV_32F), mapY(h, w, CV_32F);
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            const cv::Point2f at = centre + (float(u) - centre.x) * across + (float(v) - centre.y) * along;
            mapX.at<float>(v, u) = at.x;
            mapY.at<float>(v, u) = at.y;
        }
    cv::Mat upright;
    cv::remap(crop, upright, mapX, mapY, cv::INTER_CUBIC, cv::BORDER_REPLICATE);

    // The bars' rows are those that change most from column to column; the bars' columns are
    // where that change stays high over the bars' rows.
    std::vector<double> rowChange(size_t(h), 0);
    for (int v = 0; v < h; ++v) {
        const float *row = upright.ptr<float>(v);
        for (int u = 1; u < w; ++u)
            rowChange[size_t(v)] += std::abs(row[u] - row[u - 1]);
    }
    const auto [top, bottom] = longestRun(rowChange, 0.5 * percentile(rowChange, 0.9));
    const int margin = (bottom - top) / 20;
    const int first = top + margin, last = bottom - margin;
    if (last - first < 2 * kStripsPerHalf * 2)
        return reads;
    std::vector<double> columnChange(size_t(w), 0);
    for (int v = first; v < last; ++v) {
        const float *row = upright.ptr<float>(v);
        for (int u = 1; u < w; ++u)
            columnChange[size_t(u)] += std::abs(row[u] - row[u - 1]);
    }
    std::vector<double> smoothed(size_t(w), 0);
    for (int u = 0; u < w; ++u)
        for (int k = std::max(0, u - 4); k <= std::min(w - 1, u + 4); ++k)
            smoothed[size_t(u)] += columnChange[size_t(k)];
    const auto [left, right] = longestRun(smoothed, 0.12 * *std::max_element(smoothed.begin(), smoothed.end()));
    if (right - left < kCodeModules)
        return reads;

    const int strips = 2 * kStripsPerHalf;
    const int stripRows = (last - first) / strips;
    std::vector<QString> upper, lower;
    // The halves' strips in turn, so that a field where the first of each half read nothing is
    // left early: a label's strips nearly all read.
    for (int k = 0; k < strips; ++k) {
        const int s = k / 2 + (k % 2) * kStripsPerHalf;
        if (k == 4 && upper.empty() && lower.empty())
            break;
        std::vector<float> profile(size_t(w), 0);
        for (int v = first + s * stripRows; v < first + (s + 1) * stripRows; ++v) {
            const float *row = upright.ptr<float>(v);
            for (int u = 0; u < w; ++u)
                profile[size_t(u)] += row[u] / float(stripRows);
        }
        const int from = std::max(0, left - 12), to = std::min(w - 1, right + 12);
        std::vector<double> levels(profile.begin() + from, profile.begin() + to + 1);
        const double light = percentile(levels, 0.9), dark = percentile(levels, 0.02);
        const double threshold = light - 0.4 * (light - dark);
        int hintLeft = -1, hintRight = -1;
        for (int u = from; u <= to; ++u)
            if (profile[size_t(u)] < threshold) {
                hintRight = u;
                if (hintLeft < 0)
                    hintLeft = u;
            }
        if (hintLeft < 0 || light - dark < 20)
            continue;
        if (const std::optional<QString> code = decodeBlurredEan13(profile, hintLeft, hintRight))
            (s < kStripsPerHalf ? upper : lower).push_back(*code);
    }
    reads.upper = majority(upper);
    reads.lower = majority(lower);
    const cv::Point2f offset(float(area.x), float(area.y));
    for (const auto &[u, v] : {std::pair{left, first}, {right, first}, {right, last}, {left, last}})
        reads.outline.push_back(offset + centre + (float(u) - centre.x) * across + (float(v) - centre.y) * along);
    return reads;
}

} // namespace

std::array<std::vector<ReadBarcode>, 2> readBlurredEan13(const cv::Mat &grey)
{
    CV_Assert(grey.type() == CV_8UC1);
    std::vector<std::future<FieldReads>> reading;
    for (const cv::Rect &field : barFields(grey))
        reading.push_back(std::async(std::launch::async, readField, std::cref(grey), field));
    std::array<std::vector<ReadBarcode>, 2> reads;
    for (auto &one : reading) {
        const FieldReads found = one.get();
        if (found.upper)
            reads[0].push_back({*found.upper, QStringLiteral("EAN13"), found.outline});
        if (found.lower)
            reads[1].push_back({*found.lower, QStringLiteral("EAN13"), found.outline});
    }
    return reads;
}

} // namespace quorvale::host
