// Ingesting a camera-sized photo (full JPEG, thumbnail, hashes, quality, both files written) beside
// the bare decode of the same JPEG. Target: ingest under 250 ms for a 3000 x 3000 photo. The
// thumbnail of a received cover, beside the bare decode of the same JPEG: what each image a sync run
// or a restore receives costs besides its digest.
#include "services/images/image_analysis.h"
#include "services/images/image_codec.h"
#include "services/images/image_store.h"
#include "support/bench_main.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <map>

#include <opencv2/imgproc.hpp>

using namespace quorvale;

namespace {

// A photo-like picture: smooth colour gradients with sensor-like noise, so the JPEG has real detail.
QByteArray photoJpeg(int side)
{
    cv::Mat picture(side, side, CV_8UC3);
    for (int y = 0; y < side; ++y) {
        auto *row = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < side; ++x)
            row[x] = cv::Vec3b(uchar(255 * x / side), uchar(255 * y / side), uchar((x + y) % 256));
    }
    cv::Mat noise(side, side, CV_8UC3);
    cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(12));
    picture += noise;
    return encodeJpeg(picture, 90);
}

const QByteArray &photo(int side)
{
    static std::map<int, QByteArray> bytes;
    auto [made, _] = bytes.try_emplace(side);
    if (made->second.isEmpty())
        made->second = photoJpeg(side);
    return made->second;
}

void BM_BareDecode(benchmark::State &state)
{
    const QByteArray &bytes = photo(int(state.range(0)));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImage image = QImageReader(&buffer).read();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_Thumbnail(benchmark::State &state)
{
    const QByteArray &bytes = photo(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(makeThumbnail(bytes).constData());
}

void BM_Ingest(benchmark::State &state)
{
    const QByteArray &bytes = photo(int(state.range(0)));
    QTemporaryDir folder;
    for (auto _ : state) {
        ImageStore store(folder.filePath(QStringLiteral("images")));
        QEventLoop loop;
        IngestResult result;
        auto run = [&]() -> QCoro::Task<void> {
            result = co_await store.ingestBytes(bytes, ImageKind::front, ImageSource::photo);
            loop.quit();
        };
        auto task = run();
        loop.exec();
        benchmark::DoNotOptimize(result.image.dhash);

        state.PauseTiming();
        QDir(store.root()).removeRecursively(); // every round writes both files again
        state.ResumeTiming();
    }
}

void photoSizes(benchmark::internal::Benchmark *b)
{
    quorvale::bench::sizes(b, {3000});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

void coverSizes(benchmark::internal::Benchmark *b)
{
    quorvale::bench::sizes(b, {600, 3000});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_BareDecode)->Apply(coverSizes);
BENCHMARK(BM_Thumbnail)->Apply(coverSizes);
BENCHMARK(BM_Ingest)->Apply(photoSizes);

QUORVALE_BENCHMARK_MAIN();
