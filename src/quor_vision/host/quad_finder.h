#pragma once

#include "quor_vision/host/rectangle_search.h"

#include <memory>

namespace quorvale::host {

// Finds covers as large convex quadrilaterals: outlines traced in edge and brightness maps of a
// reduced copy of the picture, each side refitted as a straight line to the outline's points, and
// scored by how much of the four sides the picture's edges actually follow.
class QuadFinder final : public RectangleFinder {
public:
    // The one most convincing sheet-like quadrilateral covering at least a tenth of the picture.
    std::vector<RectangleObservation> documents(const cv::Mat &rgb) override;
    // Quadrilaterals meeting the settings, most convincing first; inside the region when given.
    std::vector<RectangleObservation> rectangles(const cv::Mat &rgb, const RectangleSettings &settings,
                                                 const std::optional<NormalRect> &region) override;
    void searchEnded() override { _analysed.reset(); }

private:
    struct Analysed;
    // The quadrilaterals of one area of one picture, made once for all passes over that area.
    std::shared_ptr<const Analysed> analyse(const cv::Mat &rgb, const cv::Rect &area);

    std::shared_ptr<const Analysed> _analysed; // the area analysed last in this search
};

} // namespace quorvale::host
