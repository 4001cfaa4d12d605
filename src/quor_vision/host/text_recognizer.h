#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace quorvale::host {

// One line of print: its best reading, a confidence from 0 to 1 and its box, normalised to the
// picture with the origin at the top left.
struct TextLine {
    QString text;
    double confidence = 0;
    QRectF box;
};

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
    std::vector<TextLine> recognize(const cv::Mat &rgb, const QStringList &languages);

    // The Tesseract model names ("deu+eng") for the tags, restricted to the installed ones.
    static QString modelsFor(const QStringList &languages, const QStringList &installed);

private:
    void load(const QString &models);

    std::unique_ptr<tesseract::TessBaseAPI> _api;
    QString _loaded;
    QStringList _installed;
};

} // namespace quorvale::host
