#include "quor_vision/host/quad_finder.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace quorvale::host {
namespace {

constexpr int kAnalysisSide = 720;          // longer side of the reduced copy
constexpr double kMinimumOutlineArea = 0.03; // of the searched area, before any settings apply
constexpr double kDocumentMinimumArea = 0.1;
constexpr double kDocumentAngleTolerance = 40.0;
constexpr double kBorderMargin = 0.012;      // a side this close to the edge is the frame, not a cover
constexpr int kSupportSamples = 40;
constexpr double kEdgeThreshold = 40.0;     // gradient magnitude that counts as an edge
constexpr double kSpurWidth = 0.02;          // of the reduced copy's shorter side
constexpr double kGrainWidth = 0.012;        // blur that evens out a surface's grain, of the shorter side
constexpr double kSurfaceBand = 0.03;        // border band whose colours stand for the surface
constexpr double kChromaNoise = 0.004;       // colour share differences too small to count
constexpr double kSurfaceDistance = 4.0;     // in standard deviations of the surface's colours
constexpr double kSameGround = 0.8;           // overlap of two outlines of one object
constexpr double kClearlyBetter = 0.4;       // confidence by which the better outline of one object leads
constexpr double kSnapReach = 0.03;          // how far a side may move onto an edge, of the shorter side

// A quadrilateral in pixels of the reduced copy: top left, top right, bottom right, bottom left.
struct Quad {
    std::array<cv::Point2d, 4> p;
    double confidence = 0;
};

double length(const cv::Point2d &v)
{
    return std::hypot(v.x, v.y);
}

// Corners in clockwise order on screen, starting with the one nearest the top left.
std::array<cv::Point2d, 4> ordered(const std::vector<cv::Point2d> &points)
{
    cv::Point2d centre(0, 0);
    for (const cv::Point2d &p : points)
        centre += p * 0.25;
    std::array<cv::Point2d, 4> corners;
    std::copy(points.begin(), points.end(), corners.begin());
    std::sort(corners.begin(), corners.end(), [&centre](const cv::Point2d &a, const cv::Point2d &b) {
        return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
    });
    const auto first = std::min_element(corners.begin(), corners.end(),
                                        [](const cv::Point2d &a, const cv::Point2d &b) { return a.x + a.y < b.x + b.y; });
    std::rotate(corners.begin(), first, corners.end());
    return corners;
}

// Interior angles in degrees.
std::array<double, 4> angles(const Quad &q)
{
    std::array<double, 4> out{};
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2d a = q.p[(i + 3) % 4] - q.p[i], b = q.p[(i + 1) % 4] - q.p[i];
        const double c = (a.x * b.x + a.y * b.y) / (length(a) * length(b) + 1e-12);
        out[i] = std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / M_PI;
    }
    return out;
}

double sideWidth(const Quad &q)
{
    return (length(q.p[1] - q.p[0]) + length(q.p[2] - q.p[3])) / 2;
}

double sideHeight(const Quad &q)
{
    return (length(q.p[3] - q.p[0]) + length(q.p[2] - q.p[1])) / 2;
}

bool touchesBorder(const Quad &q, cv::Size size)
{
    const double mx = kBorderMargin * size.width, my = kBorderMargin * size.height;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2d &a = q.p[i], &b = q.p[(i + 1) % 4];
        if ((a.x < mx && b.x < mx) || (a.y < my && b.y < my) || (a.x > size.width - 1 - mx && b.x > size.width - 1 - mx)
            || (a.y > size.height - 1 - my && b.y > size.height - 1 - my))
            return true;
    }
    return false;
}

// Where the line through p1 along d1 crosses the line through p2 along d2; none when parallel.
std::optional<cv::Point2d> crossing(const cv::Point2d &p1, const cv::Point2d &d1, const cv::Point2d &p2,
                                    const cv::Point2d &d2)
{
    const double det = d1.x * d2.y - d1.y * d2.x;
    if (std::abs(det) < 1e-6)
        return std::nullopt;
    const double t = ((p2.x - p1.x) * d2.y - (p2.y - p1.y) * d2.x) / det;
    return p1 + d1 * t;
}

// Refits each side as a line through the outline points along it and takes the lines' crossings
// as corners: far more exact than the polygon approximation's vertices.
Quad refined(const std::vector<cv::Point> &outline, const std::array<cv::Point2d, 4> &rough)
{
    std::array<cv::Vec4f, 4> lines;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2d a = rough[i], b = rough[(i + 1) % 4];
        const cv::Point2d direction = b - a;
        const double span = length(direction);
        const cv::Point2d unit = direction * (1.0 / span);
        const double tolerance = std::max(2.0, span * 0.02);
        std::vector<cv::Point2f> near;
        for (const cv::Point &p : outline) {
            const cv::Point2d d = cv::Point2d(p) - a;
            const double along = d.x * unit.x + d.y * unit.y;
            const double across = std::abs(d.x * unit.y - d.y * unit.x);
            if (along > 0.1 * span && along < 0.9 * span && across < tolerance)
                near.emplace_back(float(p.x), float(p.y));
        }
        if (near.size() < 8)
            return {rough, 0};
        cv::fitLine(near, lines[i], cv::DIST_HUBER, 0, 0.01, 0.01);
    }
    Quad quad{rough, 0};
    for (size_t i = 0; i < 4; ++i) {
        const cv::Vec4f &l1 = lines[(i + 3) % 4], &l2 = lines[i];
        const std::optional<cv::Point2d> corner = crossing(cv::Point2d(l1[2], l1[3]), cv::Point2d(l1[0], l1[1]),
                                                           cv::Point2d(l2[2], l2[3]), cv::Point2d(l2[0], l2[1]));
        if (!corner || length(*corner - rough[i]) > 0.05 * (sideWidth(quad) + sideHeight(quad)))
            return {rough, 0};
        quad.p[i] = *corner;
    }
    return quad;
}

// How strongly the picture has an edge at `at` running along a line with the given normal: the
// gradient's magnitude where it is above the threshold and points across the line, else 0.
double edgeAlong(const cv::Point2d &at, const cv::Point2d &normal, const cv::Mat &gx, const cv::Mat &gy, double threshold)
{
    const int x = int(std::lround(at.x)), y = int(std::lround(at.y));
    if (x < 0 || y < 0 || x >= gx.cols || y >= gx.rows)
        return 0;
    const double dx = gx.at<float>(y, x), dy = gy.at<float>(y, x);
    const double magnitude = std::hypot(dx, dy);
    return magnitude > threshold && std::abs(dx * normal.x + dy * normal.y) > 0.85 * magnitude ? magnitude : 0;
}

double alongSide(int sample)
{
    return 0.08 + 0.84 * sample / (kSupportSamples - 1);
}

// The share of the four sides along which the picture has an edge running the same way, weighted
// towards the worst side: an outline closed across open background scores low.
double edgeSupport(const Quad &q, const cv::Mat &gx, const cv::Mat &gy, double threshold)
{
    double sum = 0, worst = 1;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2d a = q.p[i], b = q.p[(i + 1) % 4];
        const cv::Point2d unit = (b - a) * (1.0 / (length(b - a) + 1e-12));
        const cv::Point2d normal(-unit.y, unit.x);
        int supported = 0;
        for (int s = 0; s < kSupportSamples; ++s) {
            const cv::Point2d at = a + (b - a) * alongSide(s);
            for (int offset = -2; offset <= 2; ++offset)
                if (edgeAlong(at + normal * double(offset), normal, gx, gy, threshold) > 0) {
                    ++supported;
                    break;
                }
        }
        const double share = double(supported) / kSupportSamples;
        sum += share;
        worst = std::min(worst, share);
    }
    return 0.2 * sum / 4 + 0.8 * worst;
}

// The quadrilateral with each side moved onto the straight edge near it that the picture follows
// best, each end of a side shifted across it on its own, so the side may also turn a little. A
// shape traced in a blurred map (the surface colour map) lies several pixels off the cover's
// true sides, too far for the support test to see them.
std::optional<Quad> snapped(const Quad &q, const cv::Mat &gx, const cv::Mat &gy, int reach)
{
    // The traced shape is wider than the cover (the blur spreads the cover's colour outwards), so
    // sides move mostly inwards; barely outwards, where the surface's own pattern runs beside them.
    const int outwards = std::max(1, reach / 6), span = outwards + reach + 1;
    std::array<std::pair<cv::Point2d, cv::Point2d>, 4> sides; // a point on each and its direction
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2d a = q.p[i], b = q.p[(i + 1) % 4];
        const cv::Point2d unit = (b - a) * (1.0 / (length(b - a) + 1e-12));
        const cv::Point2d inwards(-unit.y, unit.x); // corners run clockwise on screen
        // The edge's strength at each sample and each whole shift across the side.
        std::vector<double> edge(size_t(kSupportSamples * span));
        for (int s = 0; s < kSupportSamples; ++s)
            for (int shift = -outwards; shift <= reach; ++shift)
                edge[size_t(s * span + shift + outwards)] =
                    edgeAlong(a + (b - a) * alongSide(s) + inwards * double(shift), inwards, gx, gy, kEdgeThreshold);
        // Most samples on an edge first, then the strongest edges: the middle of a soft edge.
        std::pair<int, double> best(-1, 0);
        int bestA = 0, bestB = 0;
        for (int shiftA = -outwards; shiftA <= reach; ++shiftA)
            for (int shiftB = -outwards; shiftB <= reach; ++shiftB) {
                std::pair<int, double> score(0, 0);
                for (int s = 0; s < kSupportSamples; ++s) {
                    const double t = alongSide(s);
                    const double strength = edge[size_t(s * span + int(std::lround(shiftA * (1 - t) + shiftB * t)) + outwards)];
                    score.first += strength > 0;
                    score.second += strength;
                }
                if (score > best) {
                    best = score;
                    bestA = shiftA;
                    bestB = shiftB;
                }
            }
        const cv::Point2d from = a + inwards * double(bestA), to = b + inwards * double(bestB);
        sides[i] = {from, to - from};
    }
    Quad moved{q.p, 0};
    for (size_t i = 0; i < 4; ++i) {
        const auto &[p1, d1] = sides[(i + 3) % 4];
        const auto &[p2, d2] = sides[i];
        const std::optional<cv::Point2d> corner = crossing(p1, d1, p2, d2);
        if (!corner || length(*corner - q.p[i]) > 3.0 * reach)
            return std::nullopt;
        moved.p[i] = *corner;
    }
    moved.confidence = edgeSupport(moved, gx, gy, kEdgeThreshold);
    return moved;
}

// The outline's filled area opened with a disc a little wider than a scratch or a fibre, so a thin
// line that touches a cover's edge no longer pulls a corner of its hull away.
std::vector<cv::Point> withoutSpurs(const std::vector<cv::Point> &outline, int width)
{
    const cv::Rect box = cv::boundingRect(outline);
    cv::Mat mask = cv::Mat::zeros(box.size(), CV_8U);
    const std::vector<std::vector<cv::Point>> shapes{outline};
    cv::drawContours(mask, shapes, 0, cv::Scalar(255), cv::FILLED, cv::LINE_8, cv::noArray(), INT_MAX, -box.tl());
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(width, width)));
    std::vector<std::vector<cv::Point>> parts;
    cv::findContours(mask, parts, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE, box.tl());
    const auto largest = std::max_element(parts.begin(), parts.end(), [](const auto &a, const auto &b) {
        return cv::contourArea(a) < cv::contourArea(b);
    });
    return largest == parts.end() ? std::vector<cv::Point>() : *largest;
}

// The outline as a convex quadrilateral with refitted sides, scored by the edges along them; none
// when it is too small, not four-sided or lies along the picture's border. An outline traced in a
// blurred map has its sides moved onto the edges near them when those follow them better.
std::optional<Quad> quadrilateralOf(const std::vector<cv::Point> &outline, cv::Size size, const cv::Mat &gx,
                                    const cv::Mat &gy, bool blurred)
{
    if (outline.size() < 4)
        return std::nullopt;
    std::vector<cv::Point> hull;
    cv::convexHull(outline, hull);
    if (cv::contourArea(hull) < kMinimumOutlineArea * size.area())
        return std::nullopt;
    const double perimeter = cv::arcLength(hull, true);
    std::vector<cv::Point> polygon;
    for (const double epsilon : {0.02, 0.035, 0.05}) {
        cv::approxPolyDP(hull, polygon, epsilon * perimeter, true);
        if (polygon.size() <= 4)
            break;
    }
    if (polygon.size() != 4 || !cv::isContourConvex(polygon))
        return std::nullopt;
    std::vector<cv::Point2d> points(polygon.begin(), polygon.end());
    Quad quad = refined(outline, ordered(points));
    if (touchesBorder(quad, size))
        return std::nullopt;
    quad.confidence = edgeSupport(quad, gx, gy, kEdgeThreshold);
    if (!blurred)
        return quad;
    const int reach = std::max(2, int(std::lround(kSnapReach * std::min(size.width, size.height))));
    if (const std::optional<Quad> moved = snapped(quad, gx, gy, reach);
        moved && moved->confidence > quad.confidence && !touchesBorder(*moved, size))
        return moved;
    return quad;
}

// Intersection over union of two convex quadrilaterals.
double overlap(const Quad &a, const Quad &b)
{
    const auto polygon = [](const Quad &q) {
        return std::vector<cv::Point2f>{cv::Point2f(q.p[0]), cv::Point2f(q.p[1]), cv::Point2f(q.p[2]), cv::Point2f(q.p[3])};
    };
    const std::vector<cv::Point2f> pa = polygon(a), pb = polygon(b);
    std::vector<cv::Point2f> shared;
    const double common = cv::intersectConvexConvex(pa, pb, shared, true);
    const double total = cv::contourArea(pa) + cv::contourArea(pb) - common;
    return total > 0 ? common / total : 0;
}

// Outlines closer than the tolerance describe one object; the one the edges follow best stands for it.
void keep(std::vector<Quad> &found, const Quad &quad, double tolerance)
{
    const auto same = std::find_if(found.begin(), found.end(), [&](const Quad &other) {
        for (size_t i = 0; i < 4; ++i)
            if (length(other.p[i] - quad.p[i]) > tolerance)
                return false;
        return true;
    });
    if (same == found.end())
        found.push_back(quad);
    else if (quad.confidence > same->confidence)
        *same = quad;
}

struct Analysis {
    cv::Mat small; // reduced R, G, B
    double scale = 1; // reduced pixels per source pixel
};

Analysis reduce(const cv::Mat &rgb)
{
    Analysis a;
    a.scale = std::min(1.0, double(kAnalysisSide) / std::max(rgb.cols, rgb.rows));
    if (a.scale < 1.0)
        cv::resize(rgb, a.small, cv::Size(), a.scale, a.scale, cv::INTER_AREA);
    else
        a.small = rgb;
    return a;
}

// Where the picture's colour differs from the surface along its border, which is what a cover
// lies on. On a patterned surface (wood grain) the pattern's own edges run into a cover's outline
// and its artwork splits it into parts of different brightness, so neither the edge nor the
// brightness maps may trace the whole cover; here it is one solid shape. Colour is compared by its
// shares of red, green and blue, which a soft shadow beside the cover leaves as they are, after a
// blur about as wide as the grain, which evens out its stripes.
cv::Mat apartFromTheSurface(const cv::Mat &small)
{
    const int shorter = std::min(small.cols, small.rows);
    cv::Mat smooth;
    cv::GaussianBlur(small, smooth, cv::Size(), std::max(1.0, kGrainWidth * shorter));
    cv::Mat shares(small.size(), CV_32FC2);
    for (int y = 0; y < smooth.rows; ++y) {
        const auto *in = smooth.ptr<cv::Vec3b>(y);
        auto *out = shares.ptr<cv::Vec2f>(y);
        for (int x = 0; x < smooth.cols; ++x) {
            const float sum = float(in[x][0]) + float(in[x][1]) + float(in[x][2]) + 30.f; // dark pixels stay near grey
            out[x] = cv::Vec2f((float(in[x][0]) + 10.f) / sum, (float(in[x][1]) + 10.f) / sum);
        }
    }
    const int band = std::max(2, int(std::lround(kSurfaceBand * shorter)));
    std::vector<cv::Vec2f> surface;
    for (int y = 0; y < shares.rows; ++y)
        for (int x = 0; x < shares.cols; ++x)
            if (y < band || y >= shares.rows - band || x < band || x >= shares.cols - band)
                surface.push_back(shares.at<cv::Vec2f>(y, x));
    cv::Mat samples(int(surface.size()), 2, CV_32F, surface.data());
    cv::Mat covariance, mean;
    cv::calcCovarMatrix(samples, covariance, mean, cv::COVAR_NORMAL | cv::COVAR_ROWS | cv::COVAR_SCALE, CV_64F);
    covariance += cv::Mat::eye(2, 2, CV_64F) * (kChromaNoise * kChromaNoise);
    const cv::Mat inverse = covariance.inv(cv::DECOMP_SVD);
    const double m0 = mean.at<double>(0), m1 = mean.at<double>(1);
    const double a = inverse.at<double>(0, 0), b = inverse.at<double>(0, 1), d = inverse.at<double>(1, 1);
    cv::Mat apart(small.size(), CV_8U);
    for (int y = 0; y < shares.rows; ++y) {
        const auto *in = shares.ptr<cv::Vec2f>(y);
        auto *out = apart.ptr<uchar>(y);
        for (int x = 0; x < shares.cols; ++x) {
            const double u = in[x][0] - m0, v = in[x][1] - m1;
            out[x] = a * u * u + 2 * b * u * v + d * v * v > kSurfaceDistance * kSurfaceDistance ? 255 : 0;
        }
    }
    const int width = std::max(3, int(std::lround(kSpurWidth * shorter))) | 1;
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(width, width));
    cv::morphologyEx(apart, apart, cv::MORPH_OPEN, disc);
    cv::morphologyEx(apart, apart, cv::MORPH_CLOSE, disc);
    return apart;
}

// Every convex quadrilateral outline in the picture, scored and without near duplicates.
std::vector<Quad> quadrilaterals(const cv::Mat &small)
{
    cv::Mat soft;
    cv::GaussianBlur(small, soft, cv::Size(5, 5), 1.2);
    std::vector<cv::Mat> channels;
    cv::split(soft, channels);

    // Gradients of the strongest channel at each pixel, for scoring.
    cv::Mat gx, gy;
    for (const cv::Mat &channel : channels) {
        cv::Mat cx, cy;
        cv::Sobel(channel, cx, CV_32F, 1, 0);
        cv::Sobel(channel, cy, CV_32F, 0, 1);
        if (gx.empty()) {
            gx = cx;
            gy = cy;
            continue;
        }
        cv::Mat stronger = (cx.mul(cx) + cy.mul(cy)) > (gx.mul(gx) + gy.mul(gy));
        cx.copyTo(gx, stronger);
        cy.copyTo(gy, stronger);
    }

    // Each map with whether its shapes are traced in a blurred copy, so lie off the picture's edges.
    std::vector<std::pair<cv::Mat, bool>> maps;
    cv::Mat edges = cv::Mat::zeros(small.size(), CV_8U);
    for (const cv::Mat &channel : channels) {
        cv::Mat e;
        cv::Canny(channel, e, 40, 120);
        edges |= e;
    }
    cv::dilate(edges, edges, cv::Mat());
    maps.emplace_back(edges, false);
    cv::Mat grey, light;
    cv::cvtColor(soft, grey, cv::COLOR_RGB2GRAY);
    cv::threshold(grey, light, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    maps.emplace_back(light, false);
    maps.emplace_back(255 - light, false);
    maps.emplace_back(apartFromTheSurface(small), true);

    const double area = double(small.cols) * small.rows;
    const int spur = std::max(3, int(std::lround(kSpurWidth * std::min(small.cols, small.rows)))) | 1;
    std::vector<Quad> found;
    for (const auto &[map, blurred] : maps) {
        std::vector<std::vector<cv::Point>> outlines;
        cv::findContours(map, outlines, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        for (const std::vector<cv::Point> &traced : outlines) {
            std::vector<cv::Point> hull;
            cv::convexHull(traced, hull);
            if (cv::contourArea(hull) < kMinimumOutlineArea * area)
                continue;
            // Both forms: opening also eats into a cover's own outline where its edge is faint.
            for (const std::vector<cv::Point> &outline : {traced, withoutSpurs(traced, spur)})
                if (const std::optional<Quad> quad = quadrilateralOf(outline, small.size(), gx, gy, blurred))
                    keep(found, *quad, 0.03 * std::max(small.cols, small.rows));
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Quad &a, const Quad &b) {
        if (a.confidence != b.confidence)
            return a.confidence > b.confidence;
        return sideWidth(a) * sideHeight(a) > sideWidth(b) * sideHeight(b);
    });
    // A poorly supported outline covering nearly the same ground as a well supported one is the
    // same object traced worse (a corner cut off, a side across the surface): it must not win by
    // being a little larger.
    std::vector<Quad> kept;
    for (const Quad &quad : found) {
        const bool worseTrace = std::any_of(kept.begin(), kept.end(), [&quad](const Quad &better) {
            return better.confidence - quad.confidence >= kClearlyBetter && overlap(better, quad) >= kSameGround;
        });
        if (!worseTrace)
            kept.push_back(quad);
    }
    return kept;
}

// Maps a quadrilateral of an analysed area (offset and scale in source pixels) to normalised
// coordinates of the whole picture.
RectangleObservation observation(const Quad &q, cv::Point2d offset, double scale, cv::Size source)
{
    RectangleObservation o;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2d p = offset + q.p[i] * (1.0 / scale);
        o.corners[i] = QPointF(p.x / source.width, p.y / source.height);
    }
    o.confidence = float(q.confidence);
    return o;
}

} // namespace

struct QuadFinder::Analysed {
    cv::Mat source; // held, so no other picture can take its place at the same address
    cv::Rect area;
    Analysis analysis;
    std::vector<Quad> quads;
};

std::shared_ptr<const QuadFinder::Analysed> QuadFinder::analyse(const cv::Mat &rgb, const cv::Rect &area)
{
    if (_analysed && _analysed->source.data == rgb.data && _analysed->source.size() == rgb.size()
        && _analysed->source.step == rgb.step && _analysed->area == area)
        return _analysed;
    auto made = std::make_shared<Analysed>();
    made->source = rgb;
    made->area = area;
    made->analysis = reduce(rgb(area));
    made->quads = quadrilaterals(made->analysis.small);
    _analysed = made;
    return made;
}

std::vector<RectangleObservation> QuadFinder::documents(const cv::Mat &rgb)
{
    const std::shared_ptr<const Analysed> analysed = analyse(rgb, cv::Rect(0, 0, rgb.cols, rgb.rows));
    const Analysis &analysis = analysed->analysis;
    const double area = double(analysis.small.cols) * analysis.small.rows;
    for (const Quad &quad : analysed->quads) {
        const std::array<double, 4> corners = angles(quad);
        const bool squareEnough = std::all_of(corners.begin(), corners.end(), [](double a) {
            return std::abs(a - 90.0) <= kDocumentAngleTolerance;
        });
        if (squareEnough && sideWidth(quad) * sideHeight(quad) >= kDocumentMinimumArea * area)
            return {observation(quad, {0, 0}, analysis.scale, rgb.size())};
    }
    return {};
}

std::vector<RectangleObservation> QuadFinder::rectangles(const cv::Mat &rgb, const RectangleSettings &settings,
                                                         const std::optional<NormalRect> &region)
{
    cv::Rect area(0, 0, rgb.cols, rgb.rows);
    if (region) {
        area = cv::Rect(int(region->x * rgb.cols), int(region->y * rgb.rows), int(region->w * rgb.cols),
                        int(region->h * rgb.rows))
            & area;
        if (area.width < 8 || area.height < 8)
            return {};
    }
    const std::shared_ptr<const Analysed> analysed = analyse(rgb, area);
    const Analysis &analysis = analysed->analysis;
    const double shorter = std::min(analysis.small.cols, analysis.small.rows);
    std::vector<RectangleObservation> found;
    for (const Quad &quad : analysed->quads) {
        const double w = sideWidth(quad), h = sideHeight(quad);
        const double aspect = std::min(w, h) / std::max(w, h);
        const std::array<double, 4> corners = angles(quad);
        const bool square = std::all_of(corners.begin(), corners.end(), [&settings](double a) {
            return std::abs(a - 90.0) <= settings.quadratureTolerance;
        });
        if (aspect < settings.minimumAspectRatio || aspect > settings.maximumAspectRatio || !square
            || std::min(w, h) < settings.minimumSize * shorter || quad.confidence < settings.minimumConfidence)
            continue;
        found.push_back(observation(quad, cv::Point2d(area.x, area.y), analysis.scale, rgb.size()));
        if (int(found.size()) == settings.maximumObservations)
            break;
    }
    return found;
}

} // namespace quorvale::host
