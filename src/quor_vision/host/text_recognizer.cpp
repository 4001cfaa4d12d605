#include "quor_vision/host/text_recognizer.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <opencv2/imgproc.hpp>

#include <omp.h>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace quorvale::host {
namespace {

// As photographed, pictures are read at this height: larger ones are reduced, which bounds the
// time a photo takes, and smaller ones enlarged (at most twice), because beside large lettering
// Tesseract's layout analysis passes over print whose letters are only a dozen pixels high.
constexpr int kWorkingHeight = 1600;
constexpr double kMaximumEnlargement = 2.0;
// Prepared, a cover is read at this height: its catalogue number, about 3 % of the cover's height,
// then has lettering of some 40 pixels, and its title is not so large that Tesseract's layout
// analysis takes it for a picture.
constexpr int kPreparedHeight = 1300;
// Engines reading side by side; each holds its own copy of the models.
constexpr unsigned kMostEngines = 2;

const QHash<QString, QString> kModels = {
    {QStringLiteral("de"), QStringLiteral("deu")}, {QStringLiteral("en"), QStringLiteral("eng")},
    {QStringLiteral("fr"), QStringLiteral("fra")}, {QStringLiteral("it"), QStringLiteral("ita")},
    {QStringLiteral("es"), QStringLiteral("spa")},
};
const QString kEnglish = QStringLiteral("eng");

size_t engineCount()
{
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, kMostEngines);
}

// Runs work(i, worker) for i in [0, count) on `workers` threads; each worker index is used by one
// thread at a time, so a worker may own an engine.
void spread(size_t count, size_t workers, const std::function<void(size_t, size_t)> &work)
{
    workers = std::min(workers, count);
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i)
            work(i, 0);
        return;
    }
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            // The threads here are the parallelism: Tesseract's own OpenMP threads would only
            // compete with them.
            omp_set_num_threads(1);
            try {
                for (size_t i = next++; i < count; i = next++)
                    work(i, w);
            } catch (...) {
                const std::lock_guard lock(failureLock);
                failure = std::current_exception();
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

// The lines of the picture last given to `api` after Recognize, boxes scaled by `scale` into the
// reader's pixels and offset by `offset`.
std::vector<TextLine> readLines(tesseract::TessBaseAPI &api, double scale, cv::Point2d offset, cv::Size picture)
{
    std::vector<TextLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return lines;
    do {
        const std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
        const QString text = utf8 ? QString::fromUtf8(utf8.get()).trimmed() : QString();
        int left = 0, top = 0, right = 0, bottom = 0;
        if (text.isEmpty() || !it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
            continue;
        const QRectF box((offset.x + left / scale) / picture.width, (offset.y + top / scale) / picture.height,
                         (right - left) / scale / picture.width, (bottom - top) / scale / picture.height);
        const double confidence = std::clamp(it->Confidence(tesseract::RIL_TEXTLINE) / 100.0, 0.0, 1.0);
        lines.push_back({text, confidence, box});
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

void setGrey(tesseract::TessBaseAPI &api, const cv::Mat &grey)
{
    api.SetImage(grey.data, grey.cols, grey.rows, 1, int(grey.step));
    api.SetSourceResolution(300);
}

} // namespace

TextRecognizer::TextRecognizer() = default;
TextRecognizer::~TextRecognizer()
{
    for (const auto &engine : _engines)
        engine->End();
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

void TextRecognizer::load(const QString &models, size_t count)
{
    if (_loaded != models) {
        for (const auto &engine : _engines)
            engine->End();
        _engines.clear();
        _loaded.clear();
    }
    const size_t have = _engines.size();
    if (have >= count)
        return;
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> fresh(count - have);
    std::vector<int> results(fresh.size(), -1);
    spread(fresh.size(), fresh.size(), [&](size_t i, size_t) {
        fresh[i] = std::make_unique<tesseract::TessBaseAPI>();
        results[i] = fresh[i]->Init(nullptr, models.toUtf8().constData(), tesseract::OEM_LSTM_ONLY);
        fresh[i]->SetVariable("debug_file", "/dev/null");
    });
    for (size_t i = 0; i < fresh.size(); ++i) {
        if (results[i] != 0)
            throw std::runtime_error("The text recognition models " + models.toStdString() + " are not installed");
        _engines.push_back(std::move(fresh[i]));
    }
    _loaded = models;
}

QString TextRecognizer::modelsAskedFor(const QStringList &languages)
{
    if (_installed.isEmpty()) {
        load(kEnglish, 1);
        std::vector<std::string> available;
        _engines.front()->GetAvailableLanguagesAsVector(&available);
        for (const std::string &name : available)
            _installed.append(QString::fromStdString(name));
    }
    return modelsFor(languages, _installed);
}

QString TextRecognizer::readDigits(const cv::Mat &grey)
{
    CV_Assert(grey.type() == CV_8UC1);
    if (grey.empty())
        return {};
    if (_engines.empty())
        load(kEnglish, 1);
    tesseract::TessBaseAPI &api = *_engines.front();
    cv::Mat line;
    const double scale = letteringScale(grey.rows);
    cv::resize(grey, line, cv::Size(), scale, scale, scale < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
    api.SetVariable("tessedit_char_whitelist", "0123456789");
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    setGrey(api, line);
    QString digits;
    if (api.Recognize(nullptr) == 0) {
        const std::unique_ptr<char[]> utf8(api.GetUTF8Text());
        for (const QChar c : QString::fromUtf8(utf8 ? utf8.get() : ""))
            if (c.isDigit())
                digits.append(c);
    }
    api.Clear();
    api.SetVariable("tessedit_char_whitelist", "");
    return digits;
}

std::vector<TextLine> TextRecognizer::recognizeAsPhotographed(const cv::Mat &rgb, const QStringList &languages)
{
    load(modelsAskedFor(languages), 1);
    tesseract::TessBaseAPI &api = *_engines.front();
    // Tesseract asks OpenMP for a fixed number of threads, which spin while they wait; on a busy
    // machine that makes one reading many times slower than doing it on this thread alone. With
    // dynamic adjustment the runtime gives it only as many threads as there are idle processors.
    omp_set_dynamic(1);

    cv::Mat working = rgb;
    const double scale = std::min(kMaximumEnlargement, double(kWorkingHeight) / rgb.rows);
    if (scale < 1.0)
        cv::resize(rgb, working, cv::Size(), scale, scale, cv::INTER_AREA);
    else if (scale > 1.0)
        cv::resize(rgb, working, cv::Size(), scale, scale, cv::INTER_CUBIC);
    if (!working.isContinuous())
        working = working.clone();
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(working.data, working.cols, working.rows, 3, int(working.step));
    api.SetSourceResolution(300);
    if (api.Recognize(nullptr) != 0)
        throw std::runtime_error("Text recognition failed");
    std::vector<TextLine> lines;
    for (TextLine &line : readLines(api, 1.0, {0, 0}, working.size()))
        if (line.box.height() >= kMinimumTextHeight)
            lines.push_back(std::move(line));
    api.Clear();
    return lines;
}

std::vector<TextLine> TextRecognizer::recognize(const cv::Mat &rgb, const QStringList &languages,
                                                const std::vector<std::vector<cv::Point2f>> &masked)
{
    load(modelsAskedFor(languages), engineCount());
    cv::Mat grey = greyForText(rgb);
    maskRegions(grey, masked);
    const cv::Size picture = grey.size();

    // Two passes: print darker than its ground, and (inverted) print lighter than its ground.
    std::array<cv::Mat, 2> pass;
    pass[0] = grey;
    cv::bitwise_not(grey, pass[1]);

    // Each pass read whole at the working height, side by side on two engines.
    const double scale = std::min(kMaximumEnlargement, double(kPreparedHeight) / picture.height);
    std::array<std::vector<TextLine>, 2> lines;
    spread(2, 2, [&](size_t p, size_t worker) {
        tesseract::TessBaseAPI &api = *_engines[worker];
        cv::Mat working = pass[p];
        if (scale != 1.0)
            cv::resize(pass[p], working, cv::Size(), scale, scale, scale < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
        api.SetPageSegMode(tesseract::PSM_AUTO);
        setGrey(api, working);
        if (api.Recognize(nullptr) == 0)
            for (TextLine &line : readLines(api, 1.0, {0, 0}, working.size()))
                if (line.box.height() >= kMinimumTextHeight)
                    lines[p].push_back(std::move(line));
        api.Clear();
    });

    return totalConfidence(lines[1]) > totalConfidence(lines[0]) ? lines[1] : lines[0];
}

} // namespace quorvale::host
