/*
 * Chooses at most one rectangle from the pooled candidates of up to three finder passes.
 * `findRectangle` checks the guide region, runs the passes through `collect` and hands what they
 * found to `selectRectangle`. The ranking uses bounding boxes, not the quadrilaterals themselves:
 * by area without a guide, by overlap and confidence with one. Ties go to the earlier candidate,
 * so the order of the passes is part of the result.
 */
#include "quor_vision/host/rectangle_search.h"

#include <algorithm>
#include <memory>

namespace quorvale::host {
namespace {

// Share of the picture covered by the bounding box: 0.4 by 0.25 (0.1) passes, 0.3 by 0.25 (0.075)
// does not.
constexpr double kMinimumArea = 0.08;
constexpr double kMinimumGuideSide = 0.1;
constexpr double kMinimumGuidedIou = 0.3;
// Applied to the document pass alone; the rectangle passes hand their own minimum to the finder in
// the settings.
constexpr float kMinimumDocumentConfidence = 0.3f;
// 1 − 1/1.3: the part of the guide region's side that the widening by 1.3 added.
constexpr double kGuideInset = 0.23076923076923084;

template<typename Pass>
void collect(std::vector<RectangleObservation> &into, Pass pass)
{
    try {
        // The pass finishes before anything is inserted, so one that throws halfway adds none of
        // its candidates.
        const std::vector<RectangleObservation> found = pass();
        into.insert(into.end(), found.begin(), found.end());
    } catch (...) {
        // A failed pass only leaves its candidates out.
    }
}

} // namespace

NormalRect RectangleObservation::boundingBox() const
{
    double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPointF &p : corners) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return {left, top, right - left, bottom - top};
}

std::optional<NormalRect> usableGuideRegion(const std::optional<QList<double>> &region)
{
    if (!region || region->size() != 4)
        return std::nullopt;
    const double x = std::clamp(region->at(0), 0.0, 1.0);
    const double y = std::clamp(region->at(1), 0.0, 1.0);
    // The width is cut to what is left beside x: [0.8, 0.2, 0.5, 0.5] becomes 0.2 wide and 0.5
    // high, which is still usable.
    const double w = std::max(0.0, std::min(region->at(2), 1.0 - x));
    const double h = std::max(0.0, std::min(region->at(3), 1.0 - y));
    if (!(w > kMinimumGuideSide && h > kMinimumGuideSide))
        return std::nullopt;
    return NormalRect{x, y, w, h};
}

NormalRect guideTarget(const NormalRect &region)
{
    // Half of the inset goes on each side: x 0.1 and width 0.65 give a dx of 0.075, so x 0.175 and
    // width 0.5, which is 0.65 / 1.3.
    const double dx = region.w * kGuideInset * 0.5, dy = region.h * kGuideInset * 0.5;
    return {region.x + dx, region.y + dy, region.w - 2 * dx, region.h - 2 * dy};
}

double intersectionOverUnion(const NormalRect &box, const NormalRect &target)
{
    const double left = std::max(box.x, target.x), right = std::min(box.x + box.w, target.x + target.w);
    const double top = std::max(box.y, target.y), bottom = std::min(box.y + box.h, target.y + target.h);
    // Boxes that are apart, only touch or have no area end here, which also keeps the division
    // below from being 0 by 0.
    if (!(right > left && bottom > top))
        return 0.0;
    const double shared = (right - left) * (bottom - top);
    return shared / (box.area() + target.area() - shared);
}

std::optional<RectangleObservation> selectRectangle(const std::vector<RectangleObservation> &candidates,
                                                    const std::optional<NormalRect> &region)
{
    std::vector<RectangleObservation> large;
    for (const RectangleObservation &candidate : candidates)
        if (!(candidate.boundingBox().area() < kMinimumArea))
            large.push_back(candidate);
    if (large.empty())
        return std::nullopt;

    if (!region) {
        // The pointer stays valid because `large` no longer changes after the filter above.
        const RectangleObservation *best = &large.front();
        for (const RectangleObservation &candidate : large)
            if (candidate.boundingBox().area() > best->boundingBox().area())
                best = &candidate;
        return *best;
    }

    const NormalRect target = guideTarget(*region);
    const auto score = [&target](const RectangleObservation &c) {
        // Confidence can outweigh overlap: an IoU of 0.5 at confidence 0.9 scores 0.95 and beats
        // 0.6 at 0.5, which scores 0.9.
        const float weight = 1.0f + c.confidence;
        return intersectionOverUnion(c.boundingBox(), target) * double(weight);
    };
    const RectangleObservation *best = &large.front();
    double bestScore = score(*best);
    for (const RectangleObservation &candidate : large) {
        const double s = score(candidate);
        if (s > bestScore) {
            best = &candidate;
            bestScore = s;
        }
    }
    // The limit applies to the winner's plain IoU, without the weight, and no runner-up is tried
    // when it falls short.
    if (intersectionOverUnion(best->boundingBox(), target) < kMinimumGuidedIou)
        return std::nullopt;
    return *best;
}

std::optional<RectangleObservation> findRectangle(const cv::Mat &rgb, const std::optional<QList<double>> &region,
                                                  RectangleFinder &finder)
{
    const std::optional<NormalRect> guide = usableGuideRegion(region);
    // A scope guard, not an owner: its deleter calls `searchEnded` on leaving the function by
    // whatever path and leaves the finder itself to the caller.
    const std::unique_ptr<RectangleFinder, void (*)(RectangleFinder *)> ending(&finder,
                                                                               [](RectangleFinder *f) { f->searchEnded(); });
    std::vector<RectangleObservation> candidates;
    collect(candidates, [&] {
        std::vector<RectangleObservation> documents = finder.documents(rgb);
        std::erase_if(documents, [](const RectangleObservation &d) {
            // Written as a negation so that a NaN confidence is dropped too.
            return !(d.confidence >= kMinimumDocumentConfidence);
        });
        return documents;
    });
    if (guide)
        collect(candidates, [&] { return finder.rectangles(rgb, kGuidedRectangles, guide); });
    // Runs whatever the earlier passes found, so the same cover may be in the list more than once;
    // that does no harm, as one candidate is picked.
    collect(candidates, [&] { return finder.rectangles(rgb, kWholeRectangles, std::nullopt); });
    return selectRectangle(candidates, guide);
}

} // namespace quorvale::host
