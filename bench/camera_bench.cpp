// The cover camera's picture work. Targets: processing a 12-megapixel camera picture (orientation,
// cover search, straightening, fitting, glare) under 2 s, shown beside decoding the same file;
// merging three 1,800-pixel shots without their glare under 400 ms; the live barcode scanner on a
// 1080p frame under 60 ms, shown beside a plain copy of the frame.
#include "app/camera/product_code_reader.h"
#include "app/camera/video_frames.h"
#include "app/providers/camera_providers.h"
#include "channel/plugin_registrar.h"
#include "channel/plugin_registry.h"
#include "quor_vision/host/quor_vision_plugin.h"
#include "scenes/scene_images.h"
#include "scenes/synthetic_cover.h"
#include "services/images/cover_shot.h"
#include "services/images/image_codec.h"
#include "services/vision/platform_vision_service.h"
#include "support/await.h"
#include "support/bench_main.h"

#include <QPainter>
#include <QTemporaryDir>

#include <cstring>

using namespace quorvale;

namespace {

// Times the camera's picture work on one synthetic set that the first caller builds and later ones
// reuse. The photo goes to the plain decoder and to the whole cover processor, the shots are
// merged from their files and from pixels already decoded, and the video frame is copied and
// scanned. Processing and scanning also check their result and report an error in place of a time
// when the cover or the code is missed.
struct Pictures {
    QTemporaryDir folder;
    QString photo;         // 4000 × 3000 JPEG: an LP sleeve lying tilted on a table
    QStringList shots;     // three 1800 × 1800 covers, each with a reflection elsewhere
    QVideoFrame frame;     // 1920 × 1080 with an EAN-13 in view
};

// Built once and kept for the whole process, since the paths lead into the QTemporaryDir, whose
// destructor would delete the files.
const Pictures &pictures()
{
    static const Pictures *made = [] {
        auto *p = new Pictures;
        const QImage cover = scenes::renderCover(scenes::designCover(11), 1800);
        // The top edge drops 100 pixels over 1800, a tilt of about 3 degrees, so there is
        // something to straighten.
        const scenes::Corners corners = {QPointF(1150, 520), QPointF(2950, 620), QPointF(2870, 2480), QPointF(1060, 2380)};
        p->photo = p->folder.filePath(QStringLiteral("photo.jpg"));
        scenes::writeFile(p->photo, scenes::jpegBytes(scenes::placeOnBackground(scenes::texturedBackground({4000, 3000}, 9), cover, corners), 90));
        for (int i = 0; i < 3; ++i) {
            QImage shot = cover;
            QPainter painter(&shot);
            painter.setBrush(Qt::white);
            painter.setPen(Qt::NoPen);
            // The centres lie at x = 400, 900 and 1400 with a half-width of 220, so the spots
            // cover 180–620, 680–1120 and 1180–1620. They do not overlap, and every pixel is free
            // of glare in at least two shots.
            painter.drawEllipse(QPointF(400 + 500 * i, 600), 220, 160);
            p->shots.append(p->folder.filePath(QStringLiteral("shot%1.jpg").arg(i)));
            scenes::writeFile(p->shots.last(), scenes::jpegBytes(shot, 90));
        }
        QImage frame = scenes::texturedBackground({1920, 1080}, 4);
        {
            QPainter painter(&frame);
            painter.drawImage(QPoint(760, 400), scenes::barcodeImage(ZXing::BarcodeFormat::EAN13, "4006381333931", 4, 220));
        }
        p->frame = videoFrameFromImage(frame);
        return p;
    }();
    return *made;
}

void BM_DecodeCameraPicture(benchmark::State &state)
{
    const QString photo = pictures().photo; // the scene is made before the timing starts
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeImageFile(photo, DecodeOrientation::upright).data);
}

void BM_ProcessCameraPicture(benchmark::State &state)
{
    QObject owner;
    host::PluginRegistrar registrar(QStringLiteral("QuorVisionPlugin"), &owner);
    host::QuorVisionPlugin::registerWith(registrar);
    const auto processor = makeCoverShotProcessor(std::make_shared<PlatformVisionService>(), pictures().folder.path());
    for (auto _ : state) {
        const ProcessedShot shot = test::await(processor->process(pictures().photo, CoverFormat::lp),
                                               std::chrono::seconds(120));
        if (shot.crop != ShotCrop::detected)
            state.SkipWithError("the cover was not found");
    }
    // The registry is shared by the whole process while owner dies with this function, so the
    // handler is taken out again.
    PluginRegistry::instance().removeHandler(PluginRegistry::Side::Host, host::QuorVisionPlugin::kChannel);
}

void BM_MergeThreeShots(benchmark::State &state)
{
    const QString out = pictures().folder.filePath(QStringLiteral("merged.jpg"));
    for (auto _ : state)
        benchmark::DoNotOptimize(mergeShotFiles(pictures().shots, out));
}

// Decodes before the loop, so the gap to BM_MergeThreeShots shows what starting from files adds.
void BM_MergePixelsOnly(benchmark::State &state)
{
    std::vector<cv::Mat> shots;
    for (const QString &path : pictures().shots)
        shots.push_back(decodeImageFile(path, DecodeOrientation::upright));
    for (auto _ : state)
        benchmark::DoNotOptimize(mergeWithoutGlare(shots).data);
}

void BM_CopyFrame(benchmark::State &state)
{
    // The set is const and map() is not, so a frame of its own is needed; QVideoFrame shares its
    // data, so no pixels are duplicated here.
    QVideoFrame frame = pictures().frame;
    std::vector<uchar> copy;
    for (auto _ : state) {
        frame.map(QVideoFrame::ReadOnly);
        // bits() holds only between map() and unmap(). The vector keeps its memory, so later
        // passes copy without allocating.
        copy.assign(frame.bits(0), frame.bits(0) + frame.mappedBytes(0));
        frame.unmap();
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_ScanFrame(benchmark::State &state)
{
    for (auto _ : state) {
        const std::optional<QString> code = readProductCode(grayFromFrame(pictures().frame));
        if (code != QStringLiteral("4006381333931"))
            state.SkipWithError("the code was not read");
    }
}

void once(benchmark::internal::Benchmark *b)
{
    // Wall time also counts work that other threads do while the benchmark's own thread waits.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (quorvale::bench::smokeRun())
        b->Iterations(1);
}

} // namespace

BENCHMARK(BM_DecodeCameraPicture)->Apply(once);
BENCHMARK(BM_ProcessCameraPicture)->Apply(once);
BENCHMARK(BM_MergePixelsOnly)->Apply(once);
BENCHMARK(BM_MergeThreeShots)->Apply(once);
BENCHMARK(BM_CopyFrame)->Apply(once);
BENCHMARK(BM_ScanFrame)->Apply(once);

QUORVALE_BENCHMARK_MAIN();
