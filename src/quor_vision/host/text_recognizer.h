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
// more than reading a cover, so one recogniser is kept and reloads only when other languages are
// asked for. Not thread-safe: it lives on the vision work queue.
class TextRecognizer {
public:
    // Lines lower than this share of the picture's height are not reported.
    static constexpr double kMinimumTextHeight = 0.012;

    TextRecognizer();
    ~TextRecognizer();

    // `languages` are language tags ("de-DE", "en-US", ...) in order of preference; tags without an
    // installed model are skipped, and without any the English model is used.
    //
    // The picture is read after the `masked` regions (polygons in its pixels) are covered with
    // their surroundings' colour, twice: as its black print and as its white print, each dark on a
    // ground evened out; the reading with the highest readingScore gives the lines. The lines are as
    // read: unsorted and unfiltered but for the minimum height, and print Tesseract joined into one
    // line across a wide gap comes back as one line per side of the gap.
    std::vector<TextLine> recognize(const cv::Mat &rgb, const QStringList &languages,
                                    const std::vector<std::vector<cv::Point2f>> &masked = {});
    // The picture as it is, in colour, read once: the baseline the recognition benchmark compares
    // against.
    std::vector<TextLine> recognizeAsPhotographed(const cv::Mat &rgb, const QStringList &languages);
    // The digits in a grey picture of one short line of print, such as the digits under a product
    // code's bars; nothing else is read there.
    QString readDigits(const cv::Mat &grey);

    // The Tesseract model names ("deu+eng") for the tags, restricted to the installed ones.
    static QString modelsFor(const QStringList &languages, const QStringList &installed);

private:
    void load(const QString &models);
    // Loads the models for the language tags, learning first which ones are installed.
    void loadFor(const QStringList &languages);
    // Whether a line Tesseract joined across a wide gap is reported as one line per side (splitAtGaps)
    // or, as in the baseline, as joined.
    enum class Gaps { split, kept };
    // The lines of a colour or grey picture, read by `api` at the working height with the page
    // segmentation mode `layout`.
    static std::vector<TextLine> read(tesseract::TessBaseAPI &api, const cv::Mat &picture, int layout, Gaps gaps);

    std::unique_ptr<tesseract::TessBaseAPI> _api;
    // A second recogniser with the same models, so that two readings of one picture run side by side.
    std::unique_ptr<tesseract::TessBaseAPI> _second;
    QString _loaded;
    QStringList _installed;
};

} // namespace quorvale::host
