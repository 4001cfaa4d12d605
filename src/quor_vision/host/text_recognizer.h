#pragma once

#include "quor_vision/host/text_preparation.h"

#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace quorvale::host {

// Reads the lines of print in a picture with Tesseract's LSTM models. Loading the models costs far
// more than reading a cover, so the engines are kept and reload only when other languages are asked
// for. Not thread-safe: it lives on the vision work queue, and spreads a reading over its own
// threads.
class TextRecognizer {
public:
    // Lines lower than this share of the picture's height are not reported.
    static constexpr double kMinimumTextHeight = 0.012;

    TextRecognizer();
    ~TextRecognizer();

    // `languages` are language tags ("de-DE", "en-US", ...) in order of preference; tags without an
    // installed model are skipped, and without any the English model is used.
    //
    // The picture is read prepared: grey and contrast-normalised, the `masked` regions (polygons in
    // its pixels) covered, brought to a height at which a cover's lettering, from its catalogue
    // number to its title, has a size Tesseract reads well, and read twice side by side: as dark
    // print on light, and inverted, for light lettering on dark. Of the two passes the one with the
    // higher totalConfidence gives the lines, as read: unsorted, unfiltered but for the minimum
    // height.
    std::vector<TextLine> recognize(const cv::Mat &rgb, const QStringList &languages,
                                    const std::vector<std::vector<cv::Point2f>> &masked = {});
    // The digits in a grey picture of one short line of print, such as the digits under a product
    // code's bars; nothing else is read there.
    QString readDigits(const cv::Mat &grey);
    // The picture as it is, colour and size as photographed within a working height: the baseline.
    std::vector<TextLine> recognizeAsPhotographed(const cv::Mat &rgb, const QStringList &languages);

    // The Tesseract model names ("deu+eng") for the tags, restricted to the installed ones.
    static QString modelsFor(const QStringList &languages, const QStringList &installed);

private:
    // At least `count` engines with `models` loaded, loading them side by side.
    void load(const QString &models, size_t count);
    QString modelsAskedFor(const QStringList &languages);

    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> _engines;
    QString _loaded;
    QStringList _installed;
};

} // namespace quorvale::host
