#pragma once

#include <QList>
#include <QPointF>

#include <opencv2/core.hpp>

#include <array>
#include <optional>
#include <vector>

namespace quorvale::host {

// A rectangle in normalised coordinates of the upright picture, origin top left.
struct NormalRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    double area() const { return w * h; }
    bool operator==(const NormalRect &) const = default;
};

// A quadrilateral found in a picture: corners top left, top right, bottom right, bottom left, in
// normalised coordinates with the origin at the top left, and how sure the finder is (0 to 1).
struct RectangleObservation {
    std::array<QPointF, 4> corners;
    float confidence = 0;

    NormalRect boundingBox() const;
};

// What a rectangle search asks of the candidates it accepts.
struct RectangleSettings {
    float minimumAspectRatio = 0.5f;  // shorter side over longer side
    float maximumAspectRatio = 1.0f;
    float minimumSize = 0.2f;         // shorter side, as a share of the searched area's shorter side
    float quadratureTolerance = 35.f; // degrees any corner may be off a right angle
    float minimumConfidence = 0.3f;
    int maximumObservations = 8;
};

// The finder behind the search: a document pass that looks for one sheet-like quadrilateral, and
// a rectangle pass with settings, over the whole picture or inside a region. Either may throw; the
// search then goes on without its results.
class RectangleFinder {
public:
    virtual ~RectangleFinder() = default;
    virtual std::vector<RectangleObservation> documents(const cv::Mat &rgb) = 0;
    virtual std::vector<RectangleObservation> rectangles(const cv::Mat &rgb, const RectangleSettings &settings,
                                                         const std::optional<NormalRect> &region) = 0;
    // The search's passes are over: what the finder kept to share between them may go.
    virtual void searchEnded() {}
};

// Inside a guide region: a higher minimum size, so the cover in the frame wins over the rest.
inline constexpr RectangleSettings kGuidedRectangles{0.5f, 1.0f, 0.4f, 30.f, 0.4f, 8};
inline constexpr RectangleSettings kWholeRectangles{0.5f, 1.0f, 0.2f, 35.f, 0.3f, 8};

// The guide region [x, y, w, h] clamped into the picture; none unless it has exactly four numbers
// and both sides exceed 0.1 after clamping.
std::optional<NormalRect> usableGuideRegion(const std::optional<QList<double>> &region);
// The guide region shrunk by 1/1.3 about its centre: the frame the region was widened from.
NormalRect guideTarget(const NormalRect &region);
double intersectionOverUnion(const NormalRect &box, const NormalRect &target);

// Picks one candidate (given in pass order). Boxes below 0.08 of the picture never win. Without a
// region the largest box wins, the earlier on equal areas; with one, the best IoU with the target
// weighted by 1 + confidence, the earlier on equal scores, and only if its IoU is at least 0.3.
std::optional<RectangleObservation> selectRectangle(const std::vector<RectangleObservation> &candidates,
                                                    const std::optional<NormalRect> &region);

// The whole search: document pass, guided pass (only with a usable region), whole-picture pass,
// then the selection. Failures of a pass only drop its candidates, so this never throws.
std::optional<RectangleObservation> findRectangle(const cv::Mat &rgb, const std::optional<QList<double>> &region,
                                                  RectangleFinder &finder);

} // namespace quorvale::host
