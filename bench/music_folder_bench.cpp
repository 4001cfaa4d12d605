// Reading a music folder of tagged files: once with nothing known (every file opened with TagLib)
// and again with nothing changed (only a walk with each file's size and time), beside a bare walk
// of the same folder that stats every file, in the same process. Target: the unchanged read of
// 10,000 files under 500 ms.
#include "quor_music_library/host/music_folder.h"
#include "support/bench_main.h"
#include "support/music_files.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <map>
#include <memory>

using namespace quorvale;

namespace {

// A folder per artist, a folder per album of twelve songs, as music folders are usually laid out.
const QString &musicFolder(int songs)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    std::unique_ptr<QTemporaryDir> &folder = made[songs];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < songs; ++i) {
            const int album = i / 12;
            const QString path = folder->filePath(QStringLiteral("Artist %1/Album %2/%3.wav")
                                                      .arg(album / 8)
                                                      .arg(album)
                                                      .arg(i % 12 + 1, 2, 10, QLatin1Char('0')));
            test::writeSong(path,
                            {QStringLiteral("Song %1").arg(i), QStringLiteral("Album %1").arg(album),
                             QStringLiteral("Artist %1").arg(album / 8), std::nullopt, 1970 + album % 50,
                             i % 12 + 1, 1},
                            20);
        }
    }
    static QString path;
    path = folder->path();
    return path;
}

void BM_Baseline_WalkWithStat(benchmark::State &state)
{
    const QString folder = musicFolder(int(state.range(0)));
    for (auto _ : state) {
        qint64 bytes = 0;
        QDirIterator entries(folder, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            struct stat status {};
            if (::stat(QFile::encodeName(entries.next()).constData(), &status) == 0)
                bytes += status.st_size;
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_AlbumsCold(benchmark::State &state)
{
    const QString folder = musicFolder(int(state.range(0)));
    for (auto _ : state) {
        host::MusicFolderLibrary library([folder] { return folder; });
        benchmark::DoNotOptimize(library.albums().size());
    }
}

void BM_AlbumsUnchanged(benchmark::State &state)
{
    const QString folder = musicFolder(int(state.range(0)));
    host::MusicFolderLibrary library([folder] { return folder; });
    library.albums();
    for (auto _ : state)
        benchmark::DoNotOptimize(library.albums().size());
}

void sizes(benchmark::internal::Benchmark *b)
{
    bench::sizes(b, {300, 10000});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Baseline_WalkWithStat)->Apply(sizes);
BENCHMARK(BM_AlbumsUnchanged)->Apply(sizes);
BENCHMARK(BM_AlbumsCold)->Apply(sizes);

// The folder's grant is written to the host's settings: a private configuration folder keeps the
// user's own settings untouched.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("QT_LOGGING_RULES", "quorvale.music-library.info=false");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
