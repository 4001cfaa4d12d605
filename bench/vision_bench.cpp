// The vision analyses on generated pictures, each beside decoding the same file, which every
// analysis does first. Targets: on a 12-megapixel photo of a back cover on a table, product codes
// under 300 ms and rectangle search with crop under 700 ms; on an 1,800-pixel cover, text with the
// five interface languages under 2.5 s (shown beside English alone) and the feature print under 30 ms.
#include "quor_vision/host/vision_analyses.h"
#include "quor_vision/host/vision_image.h"
#include "scenes/scene_images.h"
#include "scenes/synthetic_cover.h"
#include "support/bench_main.h"

#include <QPainter>
#include <QTemporaryDir>

using namespace quorvale;
using namespace quorvale::host;

namespace {

struct Pictures {
    QTemporaryDir folder;
    QString photo; // 4000 x 3000 JPEG: a back cover with a product code, tilted on a table
    QString cover; // 1800 x 1800 JPEG of a front cover
};

const Pictures &pictures()
{
    static const Pictures *made = [] {
        auto *p = new Pictures;
        QImage back = scenes::renderCover(scenes::designCover(5), 1800);
        {
            QPainter painter(&back);
            painter.drawImage(QPoint(1100, 1350), scenes::barcodeImage(ZXing::BarcodeFormat::EAN13, "4006381333931", 5, 300));
        }
        const scenes::Corners corners = {QPointF(1150, 520), QPointF(2950, 620), QPointF(2870, 2480), QPointF(1060, 2380)};
        const QImage photo = scenes::placeOnBackground(scenes::texturedBackground({4000, 3000}, 9), back, corners);
        p->photo = p->folder.filePath(QStringLiteral("photo.jpg"));
        scenes::writeFile(p->photo, scenes::jpegBytes(photo, 90));
        p->cover = p->folder.filePath(QStringLiteral("cover.jpg"));
        scenes::writeFile(p->cover, scenes::jpegBytes(scenes::renderCover(scenes::designCover(7), 1800), 90));
        return p;
    }();
    return *made;
}

QString pathOf(int64_t which)
{
    return which == 0 ? pictures().photo : pictures().cover;
}

void BM_Decode(benchmark::State &state)
{
    const QString path = pathOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(loadImage(path).data);
}

// Runs one analysis of the plugin per round with the given arguments.
void analyse(benchmark::State &state, QVariant (VisionAnalyses::*analysis)(const VisionArguments &),
             QVariantMap arguments)
{
    VisionAnalyses analyses;
    arguments.insert(QStringLiteral("path"), pathOf(state.range(0)));
    const VisionArguments args(arguments);
    for (auto _ : state)
        benchmark::DoNotOptimize((analyses.*analysis)(args));
}

void BM_Barcodes(benchmark::State &state)
{
    analyse(state, &VisionAnalyses::detectBarcodes, {});
}

void BM_RectangleAndCrop(benchmark::State &state)
{
    analyse(state, &VisionAnalyses::cropPerspective,
            {{QStringLiteral("outPath"), pictures().folder.filePath(QStringLiteral("crop.jpg"))},
             {QStringLiteral("quality"), 0.9}});
}

void BM_TextEnglish(benchmark::State &state)
{
    analyse(state, &VisionAnalyses::recognizeText, {{QStringLiteral("languages"), QStringList{"en-US"}}});
}

void BM_TextFiveLanguages(benchmark::State &state)
{
    analyse(state, &VisionAnalyses::recognizeText,
            {{QStringLiteral("languages"), QStringList{"de-DE", "en-US", "fr-FR", "it-IT", "es-ES"}}});
}

void BM_FeaturePrint(benchmark::State &state)
{
    analyse(state, &VisionAnalyses::featurePrint, {});
}

// Argument 0 is the 12-megapixel photo, 1 the 1,800-pixel cover.
void photo(benchmark::internal::Benchmark *b)
{
    b->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (quorvale::bench::smokeRun())
        b->Iterations(1);
}

void cover(benchmark::internal::Benchmark *b)
{
    b->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (quorvale::bench::smokeRun())
        b->Iterations(1);
}

} // namespace

BENCHMARK(BM_Decode)->Apply(photo);
BENCHMARK(BM_Barcodes)->Apply(photo);
BENCHMARK(BM_RectangleAndCrop)->Apply(photo);
BENCHMARK(BM_Decode)->Apply(cover);
BENCHMARK(BM_TextEnglish)->Apply(cover);
BENCHMARK(BM_TextFiveLanguages)->Apply(cover);
BENCHMARK(BM_FeaturePrint)->Apply(cover);

QUORVALE_BENCHMARK_MAIN();
