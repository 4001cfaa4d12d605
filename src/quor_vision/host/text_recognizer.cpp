#include "quor_vision/host/text_recognizer.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>

#include <opencv2/imgproc.hpp>

#include <omp.h>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <stdexcept>

namespace quorvale::host {
namespace {

// Pictures are read at this height: larger ones are reduced, which bounds the time a photo takes,
// and smaller ones enlarged (at most twice), because beside large lettering Tesseract's layout
// analysis passes over print whose letters are only a dozen pixels high.
constexpr int kWorkingHeight = 1600;
constexpr double kMaximumEnlargement = 2.0;

const QHash<QString, QString> kModels = {
    {QStringLiteral("de"), QStringLiteral("deu")}, {QStringLiteral("en"), QStringLiteral("eng")},
    {QStringLiteral("fr"), QStringLiteral("fra")}, {QStringLiteral("it"), QStringLiteral("ita")},
    {QStringLiteral("es"), QStringLiteral("spa")},
};
const QString kEnglish = QStringLiteral("eng");

} // namespace

TextRecognizer::TextRecognizer() = default;
TextRecognizer::~TextRecognizer()
{
    for (const std::unique_ptr<tesseract::TessBaseAPI> &api : {std::cref(_api), std::cref(_second)})
        if (api)
            api->End();
}

QString TextRecognizer::modelsFor(const QStringList &languages, const QStringList &installed)
{
    QStringList models;
    for (const QString &tag : languages) {
        const QString model = kModels.value(tag.section(QLatin1Char('-'), 0, 0).toLower());
        if (!model.isEmpty() && installed.contains(model) && !models.contains(model))
            models.append(model);
    }
    return models.isEmpty() ? kEnglish : models.join(QLatin1Char('+'));
}

void TextRecognizer::load(const QString &models)
{
    if (_api && _loaded == models)
        return;
    _loaded.clear();
    for (std::unique_ptr<tesseract::TessBaseAPI> *api : {&_api, &_second}) {
        if (!*api)
            *api = std::make_unique<tesseract::TessBaseAPI>();
        else
            (*api)->End();
        if ((*api)->Init(nullptr, models.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0)
            throw std::runtime_error("The text recognition models " + models.toStdString() + " are not installed");
        (*api)->SetPageSegMode(tesseract::PSM_AUTO);
        (*api)->SetVariable("debug_file", "/dev/null");
    }
    _loaded = models;
}

QString TextRecognizer::readDigits(const cv::Mat &grey)
{
    CV_Assert(grey.type() == CV_8UC1);
    if (grey.empty())
        return {};
    if (!_api)
        load(kEnglish);
    cv::Mat line;
    const double scale = letteringScale(grey.rows);
    cv::resize(grey, line, cv::Size(), scale, scale, scale < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
    _api->SetVariable("tessedit_char_whitelist", "0123456789");
    _api->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    _api->SetImage(line.data, line.cols, line.rows, 1, int(line.step));
    _api->SetSourceResolution(300);
    QString digits;
    if (_api->Recognize(nullptr) == 0) {
        const std::unique_ptr<char[]> utf8(_api->GetUTF8Text());
        for (const QChar c : QString::fromUtf8(utf8 ? utf8.get() : ""))
            if (c.isDigit())
                digits.append(c);
    }
    _api->Clear();
    _api->SetVariable("tessedit_char_whitelist", "");
    _api->SetPageSegMode(tesseract::PSM_AUTO);
    return digits;
}

std::vector<TextLine> TextRecognizer::recognize(const cv::Mat &rgb, const QStringList &languages,
                                                const std::vector<std::vector<cv::Point2f>> &masked)
{
    cv::Mat picture = rgb;
    if (!masked.empty()) {
        picture = rgb.clone();
        maskRegions(picture, masked);
    }
    loadFor(languages);
    // In colour, or plain grey, print on a photograph or a busy gradient often has the brightness of
    // its ground, and Tesseract's layout analysis takes the ground's blotches for pictures and the
    // print inside them for part of a picture. Black print and white print are each set apart from
    // the ground's colours, the ground evened out, and the reading that found most gives the lines.
    // The two readings run side by side, each on its own recogniser.
    auto light = std::async(std::launch::async, [&] {
        omp_set_dynamic(1); // the setting is each thread's own
        return read(*_second, evenGround(lightPrint(picture)), tesseract::PSM_AUTO, Gaps::split);
    });
    std::vector<TextLine> dark = read(*_api, evenGround(darkPrint(picture)), tesseract::PSM_AUTO, Gaps::split);
    std::vector<TextLine> lines = light.get();
    return readingScore(dark) >= readingScore(lines) ? dark : lines;
}

std::vector<TextLine> TextRecognizer::recognizeAsPhotographed(const cv::Mat &rgb, const QStringList &languages)
{
    loadFor(languages);
    return read(*_api, rgb, tesseract::PSM_AUTO, Gaps::kept);
}

void TextRecognizer::loadFor(const QStringList &languages)
{
    if (_installed.isEmpty()) {
        load(kEnglish);
        std::vector<std::string> available;
        _api->GetAvailableLanguagesAsVector(&available);
        for (const std::string &name : available)
            _installed.append(QString::fromStdString(name));
    }
    load(modelsFor(languages, _installed));

    // Tesseract asks OpenMP for a fixed number of threads, which spin while they wait; on a busy
    // machine that makes one reading many times slower than doing it on this thread alone. With
    // dynamic adjustment the runtime gives it only as many threads as there are idle processors.
    omp_set_dynamic(1);
}

std::vector<TextLine> TextRecognizer::read(tesseract::TessBaseAPI &api, const cv::Mat &picture, int layout, Gaps gaps)
{
    cv::Mat working = picture;
    const double scale = std::min(kMaximumEnlargement, double(kWorkingHeight) / picture.rows);
    if (scale < 1.0)
        cv::resize(picture, working, cv::Size(), scale, scale, cv::INTER_AREA);
    else if (scale > 1.0)
        cv::resize(picture, working, cv::Size(), scale, scale, cv::INTER_CUBIC);
    if (!working.isContinuous())
        working = working.clone();
    api.SetPageSegMode(tesseract::PageSegMode(layout));
    api.SetImage(working.data, working.cols, working.rows, working.channels(), int(working.step));
    api.SetSourceResolution(300);
    if (api.Recognize(nullptr) != 0)
        throw std::runtime_error("Text recognition failed");

    std::vector<TextLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) {
        api.Clear();
        return lines;
    }
    const double width = working.cols, height = working.rows;
    const auto add = [&](const QString &text, double confidence, const QRect &pixels) {
        const QRectF box(pixels.left() / width, pixels.top() / height, pixels.width() / width, pixels.height() / height);
        if (!text.isEmpty() && box.height() >= kMinimumTextHeight)
            lines.push_back({text, std::clamp(confidence, 0.0, 1.0), box});
    };
    // A line as Tesseract grouped it, with its words; a line whose words lie far apart is reported
    // as one line per group of words.
    TextWord line;
    std::vector<TextWord> words;
    const auto finish = [&] {
        const std::vector<TextWord> parts = gaps == Gaps::split ? splitAtGaps(words, line.box.height()) : std::vector<TextWord>();
        if (parts.size() <= 1) {
            add(line.text, line.confidence, line.box);
        } else {
            for (const TextWord &part : parts)
                add(part.text, part.confidence, part.box);
        }
        line = {};
        words.clear();
    };
    const auto boxAt = [&](tesseract::PageIteratorLevel level) {
        int left = 0, top = 0, right = 0, bottom = 0;
        return it->BoundingBox(level, &left, &top, &right, &bottom) ? QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))
                                                                    : QRect();
    };
    const auto textAt = [&](tesseract::PageIteratorLevel level) {
        const std::unique_ptr<char[]> utf8(it->GetUTF8Text(level));
        return utf8 ? QString::fromUtf8(utf8.get()).trimmed() : QString();
    };
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            if (!words.empty() || !line.text.isEmpty())
                finish();
            line = {textAt(tesseract::RIL_TEXTLINE), it->Confidence(tesseract::RIL_TEXTLINE) / 100.0,
                    boxAt(tesseract::RIL_TEXTLINE)};
        }
        if (TextWord word{textAt(tesseract::RIL_WORD), it->Confidence(tesseract::RIL_WORD) / 100.0,
                          boxAt(tesseract::RIL_WORD)};
            !word.text.isEmpty() && !word.box.isEmpty())
            words.push_back(std::move(word));
    } while (it->Next(tesseract::RIL_WORD));
    if (!words.empty() || !line.text.isEmpty())
        finish();
    it.reset();
    api.Clear();
    return lines;
}

} // namespace quorvale::host
