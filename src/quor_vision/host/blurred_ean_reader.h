#pragma once

#include "quor_vision/host/barcode_reader.h"

#include <opencv2/core.hpp>

#include <array>
#include <vector>

namespace quorvale::host {

// EAN-13 labels read from their grey levels instead of from bars told apart from spaces: a label of
// bars under two pixels wide in a slightly blurred photo keeps only a tenth of its contrast on its
// narrowest bars, too little for any threshold, but the blurred profile across the bars still says
// which digit pattern lies where. Two reads come back, one from the upper and one from the lower
// half of the bars, each a vote of several scan strips: their noise is independent, so they count
// as two reads of the label. Outlines are in pixels of the picture.
std::array<std::vector<ReadBarcode>, 2> readBlurredEan13(const cv::Mat &grey);

} // namespace quorvale::host
