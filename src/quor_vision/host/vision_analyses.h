#pragma once

#include "quor_vision/host/barcode_reader.h"
#include "quor_vision/host/rectangle_search.h"
#include "quor_vision/host/text_recognizer.h"
#include "quor_vision/host/vision_arguments.h"

#include <QVariant>

#include <memory>

namespace quorvale::host {

// How a picture is read. `prepared` is what the plugin serves: product code labels covered before the
// text is read, codes confirmed by a second read, glare left out of the print. `asPhotographed`, the
// picture handed to each recogniser as it is with single barcode reads and glare in the print, is
// kept as the baseline the recognition benchmark compares against.
enum class RecognitionPath { prepared, asPhotographed };

// The five queued analyses of the vision plugin, each from the call's arguments to its answer.
// They run one at a time on the plugin's work queue and keep the text recogniser between calls.
class VisionAnalyses {
public:
    explicit VisionAnalyses(std::unique_ptr<RectangleFinder> finder = nullptr,
                            RecognitionPath path = RecognitionPath::prepared);
    ~VisionAnalyses();

    // [{"x", "y", "w", "h", "text", "confidence"}] per line.
    QVariant recognizeText(const VisionArguments &arguments);
    // [{"payload", "symbology", "confidence"}] per distinct payload.
    QVariant detectBarcodes(const VisionArguments &arguments);
    // {"corners": [8 numbers], "confidence"}, or null when no cover is found.
    QVariant detectRectangle(const VisionArguments &arguments);
    // {"path", "width", "height", "corrected"}; the JPEG is written in every successful case.
    QVariant cropPerspective(const VisionArguments &arguments);
    // {"vector": 32-bit floats, "revision"}.
    QVariant featurePrint(const VisionArguments &arguments);

private:
    // Product codes read once, each reported: the baseline.
    std::vector<ReadBarcode> readCodesAsPhotographed(const QString &path);
    // Product codes that two independent reads, or one read and the printed digits, agree on.
    std::vector<ReadBarcode> readAgreedCodes(const QString &path);

    TextRecognizer _text;
    std::unique_ptr<RectangleFinder> _finder;
    RecognitionPath _path;
};

} // namespace quorvale::host
