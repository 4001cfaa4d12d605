// How well a cover photo is read, on generated photos of covers lying on a table (made by
// support/make_cover_photos.py, with their truth), through the whole processPhoto with the host's
// vision plugin: the way the plugin reads pictures now beside the baseline, the pictures handed to
// each recogniser as photographed. Targets, per photo:
// - title: the printed title among the first three title lines, at least 90 %;
// - catalogue number: the printed number among the numbers found, exactly, at least 90 %;
// - barcode: the printed code read in at least 95 % of the photos that carry one, no wrong code;
// - cover: the found quadrilateral overlaps the true one with an IoU of at least 0.8 in 95 %;
// - print: the photo's print within the "owned" distance of its own cover file's print in 95 %
//   (most photos carry a glare spot), and beyond it from every other cover in 99 % of the pairs;
// - time: processPhoto of a 12-megapixel photo, median at most 1.0 s.
// The "owned" distance is where the print alone makes an owned edition a duplicate (score 0.75).
// Set QUORVALE_COVER_PHOTOS to a folder to keep the generated photos between runs, and
// QUORVALE_BENCH_VERBOSE=1 to list what each photo missed.
#include "channel/plugin_registrar.h"
#include "channel/plugin_registry.h"
#include "core/normalize.h"
#include "quor_vision/host/barcode_reader.h"
#include "quor_vision/host/blurred_ean_reader.h"
#include "quor_vision/host/feature_print.h"
#include "quor_vision/host/quad_finder.h"
#include "quor_vision/host/quor_vision_plugin.h"
#include "quor_vision/host/vision_analyses.h"
#include "quor_vision/host/vision_image.h"
#include "quor_vision/lib/quor_vision.h"
#include "services/images/image_store.h"
#include "services/scan/ocr_parser.h"
#include "services/scan/scan_pipeline.h"
#include "services/vision/platform_vision_service.h"

#include "support/bench_main.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

using namespace quorvale;

namespace {

// Where the print alone scores 0.75: clamp((0.65 - d) / 0.3) × 0.9 = 0.75.
constexpr double kOwnedDistance = 0.40;

struct Truth {
    QString photo;
    QString cover;
    QString title;
    QString catalogNumber;
    std::optional<QString> barcode;
    std::vector<cv::Point2f> quad; // normalised
};

struct Photos {
    std::unique_ptr<QTemporaryDir> temporary;
    QString folder;
    std::vector<Truth> truths;
};

const Photos &photos()
{
    static const Photos *made = [] {
        auto *p = new Photos;
        const int count = bench::smokeRun() ? 3 : 60;
        p->folder = qEnvironmentVariable("QUORVALE_COVER_PHOTOS");
        if (p->folder.isEmpty()) {
            p->temporary = std::make_unique<QTemporaryDir>();
            p->folder = p->temporary->path();
        }
        const QString truthFile = QDir(p->folder).filePath(QStringLiteral("truth.json"));
        auto readTruth = [&] {
            QFile file(truthFile);
            if (!file.open(QIODevice::ReadOnly))
                return nlohmann::json();
            return nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        };
        nlohmann::json truth = readTruth();
        if (!truth.is_object() || truth["photos"].size() != size_t(count)) {
            QProcess maker;
            maker.setProcessChannelMode(QProcess::ForwardedChannels);
            maker.start(QStringLiteral(QUORVALE_DEBIAN_PYTHON),
                        {QStringLiteral(QUORVALE_COVER_PHOTO_SCRIPT), p->folder, QStringLiteral("--count"),
                         QString::number(count)});
            if (!maker.waitForFinished(-1) || maker.exitCode() != 0)
                qFatal("The cover photos could not be made");
            truth = readTruth();
        }
        for (const auto &entry : truth["photos"]) {
            Truth t;
            t.photo = QDir(p->folder).filePath(QString::fromStdString(entry["photo"].get<std::string>()));
            t.cover = QDir(p->folder).filePath(QString::fromStdString(entry["cover"].get<std::string>()));
            t.title = QString::fromStdString(entry["title"].get<std::string>());
            t.catalogNumber = QString::fromStdString(entry["catalogNumber"].get<std::string>());
            if (!entry["barcode"].is_null())
                t.barcode = QString::fromStdString(entry["barcode"].get<std::string>());
            const auto &quad = entry["quad"];
            for (size_t i = 0; i < 8; i += 2)
                t.quad.emplace_back(quad[i].get<float>(), quad[i + 1].get<float>());
            p->truths.push_back(t);
        }
        return p;
    }();
    return *made;
}

// The plugin on its channel reading pictures the given way; a later registration replaces it.
void registerVision(host::RecognitionPath path)
{
    static QObject *owner = new QObject;
    host::PluginRegistrar registrar(QStringLiteral("QuorVisionPlugin"), owner);
    host::QuorVisionPlugin::registerWith(registrar, path);
    QuorVision::forgetCapabilities();
}

double quadIou(const std::vector<cv::Point2f> &a, const std::vector<cv::Point2f> &b, cv::Size size)
{
    const auto scaled = [&](const std::vector<cv::Point2f> &quad) {
        std::vector<cv::Point2f> out;
        for (const cv::Point2f &p : quad)
            out.emplace_back(p.x * float(size.width), p.y * float(size.height));
        return out;
    };
    const std::vector<cv::Point2f> pa = scaled(a), pb = scaled(b);
    std::vector<cv::Point2f> common;
    const double both = cv::intersectConvexConvex(pa, pb, common, true);
    const double either = cv::contourArea(pa) + cv::contourArea(pb) - both;
    return either > 0 ? both / either : 0;
}

double distance(const QList<float> &a, const QList<float> &b)
{
    if (a.size() != b.size())
        return INFINITY;
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return std::sqrt(sum);
}

double percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 100.0;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

void recognise(benchmark::State &state, host::RecognitionPath path)
{
    const Photos &all = photos();
    const bool verbose = qEnvironmentVariableIntValue("QUORVALE_BENCH_VERBOSE") == 1;
    registerVision(path);
    QTemporaryDir store;
    ScanPipeline pipeline(std::make_shared<PlatformVisionService>(),
                          std::make_shared<ImageStore>(store.filePath(QStringLiteral("images"))),
                          store.filePath(QStringLiteral("tmp")));
    // The first photo once before timing: the text models load on first use.
    QCoro::waitFor(pipeline.processPhoto(all.truths.front().photo, false, ImageKind::front));

    const double loadBefore = loadAverage();
    std::vector<double> millis;
    int titles = 0, numbers = 0, withCode = 0, codes = 0, wrongCodes = 0, quads = 0, ownPrints = 0,
        otherPairs = 0, otherApart = 0;
    std::vector<QList<float>> photoPrints;
    for (auto _ : state) {
        millis.clear();
        photoPrints.clear();
        titles = numbers = withCode = codes = wrongCodes = quads = ownPrints = 0;
        for (const Truth &truth : all.truths) {
            QElapsedTimer clock;
            clock.start();
            const ProcessedPhoto photo = QCoro::waitFor(pipeline.processPhoto(truth.photo, false, ImageKind::front));
            millis.push_back(double(clock.nsecsElapsed()) / 1e6);

            state.PauseTiming();
            QStringList missed;
            const OcrAnalysis ocr = analyzeOcr(photo.ocrLines);
            const QString title = normalizeText(truth.title);
            if (std::any_of(ocr.titleLines.begin(), ocr.titleLines.begin() + std::min<qsizetype>(3, ocr.titleLines.size()),
                            [&](const QString &line) { return normalizeText(line) == title; }))
                ++titles;
            else
                missed << QStringLiteral("title %1 in [%2]").arg(truth.title, ocr.titleLines.join(QStringLiteral(" | ")));
            if (ocr.catalogNumbers.contains(truth.catalogNumber))
                ++numbers;
            else
                missed << QStringLiteral("number %1 in [%2]").arg(truth.catalogNumber, ocr.catalogNumbers.join(QStringLiteral(" | ")));
            if (truth.barcode) {
                ++withCode;
                if (photo.barcodes.contains(*truth.barcode))
                    ++codes;
                else
                    missed << QStringLiteral("code %1").arg(*truth.barcode);
            }
            for (const QString &code : photo.barcodes)
                if (code != truth.barcode.value_or(QString())) {
                    ++wrongCodes;
                    missed << QStringLiteral("wrong code %1").arg(code);
                }

            const cv::Mat searched = host::loadImage(truth.photo);
            host::QuadFinder finder;
            const auto found = host::findRectangle(searched, std::nullopt, finder);
            double iou = 0;
            if (found) {
                std::vector<cv::Point2f> quad;
                for (const QPointF &p : found->corners)
                    quad.emplace_back(float(p.x()), float(p.y()));
                iou = quadIou(quad, truth.quad, searched.size());
            }
            if (iou >= 0.8)
                ++quads;
            else
                missed << QStringLiteral("cover IoU %1").arg(iou, 0, 'f', 2);

            const QList<float> print = photo.featureVector.value_or(QList<float>());
            photoPrints.push_back(print);
            const double own = distance(print, host::featurePrintOfFile(truth.cover));
            if (own <= kOwnedDistance)
                ++ownPrints;
            else
                missed << QStringLiteral("own print at %1").arg(own, 0, 'f', 3);
            if (verbose && !missed.isEmpty())
                std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(truth.photo).fileName()),
                             qPrintable(missed.join(QStringLiteral("; "))));
            state.ResumeTiming();
        }
    }
    otherPairs = otherApart = 0;
    for (size_t i = 0; i < all.truths.size(); ++i)
        for (size_t j = 0; j < all.truths.size(); ++j)
            if (i != j) {
                ++otherPairs;
                if (distance(photoPrints[i], host::featurePrintOfFile(all.truths[j].cover)) > kOwnedDistance)
                    ++otherApart;
            }

    const int n = int(all.truths.size());
    std::vector<double> sorted = millis;
    std::sort(sorted.begin(), sorted.end());
    state.counters["photos"] = n;
    state.counters["title_pct"] = percent(titles, n);
    state.counters["catno_pct"] = percent(numbers, n);
    state.counters["barcode_pct"] = percent(codes, withCode);
    state.counters["wrong_codes"] = wrongCodes;
    state.counters["cover_iou_pct"] = percent(quads, n);
    state.counters["own_print_pct"] = percent(ownPrints, n);
    state.counters["other_print_pct"] = percent(otherApart, otherPairs);
    state.counters["median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    state.counters["max_ms"] = sorted.empty() ? 0 : sorted.back();
    state.counters["load"] = std::max(loadBefore, loadAverage());
}

void BM_RecognitionBaseline(benchmark::State &state)
{
    recognise(state, host::RecognitionPath::asPhotographed);
}

void BM_Recognition(benchmark::State &state)
{
    recognise(state, host::RecognitionPath::prepared);
}

// A 12-megapixel photo without a code, where the grey-level reader runs after the threshold reads
// have agreed on nothing: its cost beside one of those reads, the whole picture with a local
// threshold.
const cv::Mat &photoWithoutCode()
{
    static const cv::Mat grey = [] {
        cv::Mat rgb, out;
        for (const Truth &truth : photos().truths)
            if (!truth.barcode) {
                rgb = host::loadImage(truth.photo);
                break;
            }
        if (rgb.empty())
            rgb = host::loadImage(photos().truths.front().photo);
        cv::cvtColor(rgb, out, cv::COLOR_RGB2GRAY);
        return out;
    }();
    return grey;
}

void BM_ThresholdReadWithoutCode(benchmark::State &state)
{
    cv::Mat rgb;
    cv::cvtColor(photoWithoutCode(), rgb, cv::COLOR_GRAY2RGB);
    for (auto _ : state)
        benchmark::DoNotOptimize(host::readBarcodes(rgb));
    state.counters["load"] = loadAverage();
}

void BM_GreyLevelReadWithoutCode(benchmark::State &state)
{
    const cv::Mat &grey = photoWithoutCode();
    for (auto _ : state)
        benchmark::DoNotOptimize(host::readBlurredEan13(grey));
    state.counters["load"] = loadAverage();
}

// One round over all photos: the figures are rates over the set, not over repetitions.
void once(benchmark::internal::Benchmark *b)
{
    b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_RecognitionBaseline)->Apply(once);
BENCHMARK(BM_Recognition)->Apply(once);
BENCHMARK(BM_ThresholdReadWithoutCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GreyLevelReadWithoutCode)->Unit(benchmark::kMillisecond)->UseRealTime();

QUORVALE_BENCHMARK_MAIN();
