// Launch to the first screenful, each start a process of its own as the application starts: from
// the moment the process is started to the first frame that shows the collection screen's covers
// (or its empty state), and the process's peak resident memory once that screen has settled. The
// baseline is a bare window with one label, started the same way in the same run. With
// QUORVALE_LAUNCH_CPU=1 each start also reports the processor time it takes over 10 s once
// settled, after the cover-feature indexing ("cpu_pct").
// Targets: 50,000 copies within 1.0 s and the empty collection within 0.5 s; peak memory at 50,000
// copies within 250 MB and within 1.5x the empty collection's.
//
// `launch_bench --make-home=DIR --copies=N` leaves a home with N synthetic copies and their cover
// thumbnails in DIR, for starting the real program on it (XDG_DATA_HOME=DIR/data ...).
#include "app/app_entry.h"
#include "data/db/app_database.h"
#include "scenes/scene_images.h"
#include "support/app_home.h"
#include "support/bench_main.h"
#include "support/synthetic_collection.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <unistd.h>

using namespace quorvale;

namespace {

constexpr int kTimeoutMs = 60000;
// Long enough for what follows the first screenful (counts, genre bar, the whole list).
int settleMs()
{
    return bench::smokeRun() ? 500 : 5000;
}
constexpr int kCpuWindowMs = 10000;
// The processor time is read once the start's background work is done too: the cover-feature
// indexer begins 5 s after the start and walks every cover of the collection once.
int cpuSettleMs()
{
    return bench::smokeRun() ? 0 : 25000;
}
const char *const kChildVariable = "QUORVALE_LAUNCH_CHILD";
const char *const kStartVariable = "QUORVALE_LAUNCH_START_NS";

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// User plus system time of this process, in clock ticks.
qint64 cpuTicks()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which may hold blanks, start after its closing parenthesis.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

bool effectivelyVisible(const QQuickItem *item)
{
    return item && item->isVisible() && item->opacity() > 0;
}

// The first screenful: a cover picture in the collection list, or the collection's empty state.
// Walked through the visible items, since list delegates have no object parent to be found by.
bool shows(const QQuickItem *item)
{
    if (!effectivelyVisible(item))
        return false;
    const QString name = item->objectName();
    if (name == QLatin1String("collection-empty") || (name == QLatin1String("cover-image") && item->property("ready").toBool()))
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), shows);
}

bool hasTile(const QQuickItem *item)
{
    if (!effectivelyVisible(item))
        return false;
    if (item->objectName().startsWith(QLatin1String("tile-")))
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), hasTile);
}

bool firstScreenShown(const QQuickWindow *window)
{
    return shows(window->contentItem());
}

// One start inside the child process; prints "frame <ms>", then "hwm <kB>" and, when asked, "cpu <%>".
int runChild(int argc, char **argv)
{
    const QByteArray mode = qgetenv(kChildVariable);
    const qint64 started = qgetenv(kStartVariable).toLongLong();
    bench::prepareApplicationProcess();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    AppEntry::prepareEngine(engine);
    const bool bare = mode == "bare";
    if (bare)
        engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                        "ApplicationWindow { width: 800; height: 600; Label { text: \"Quorvale\" } }");
    else
        engine.load(AppEntry::rootComponent());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    // Where the time goes, on standard error: engine loaded, first frame of any kind, first frame
    // with the shell.
    const auto mark = [started](const char *what) {
        std::fprintf(stderr, "launch: %s %.1f ms\n", what, double(monotonicNs() - started) / 1e6);
    };
    mark("root loaded");
    bool anyFrame = false;
    bool shellFrame = false;
    bool tileFrame = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (!std::exchange(anyFrame, true))
            mark("first frame");
        if (!tileFrame && hasTile(window->contentItem())) {
            tileFrame = true;
            mark("first frame with a tile");
        }
        if (!shellFrame && window->findChild<QObject *>(QStringLiteral("shell-content"))) {
            shellFrame = true;
            mark("first frame with the shell");
        }
    });
    // Looked at while the scene is synchronised for a frame, so the frame that follows shows it.
    bool inScene = bare;
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] {
        if (!inScene)
            inScene = firstScreenShown(window);
    }, Qt::DirectConnection);
    bool reported = false;
    const bool measureCpu = qEnvironmentVariableIntValue("QUORVALE_LAUNCH_CPU") == 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (!inScene || reported)
            return;
        reported = true;
        std::printf("frame %.3f\n", double(monotonicNs() - started) / 1e6);
        std::fflush(stdout);
        QTimer::singleShot(settleMs(), &app, [&] {
            std::printf("hwm %lld\n", statusKb("VmHWM:"));
            std::fflush(stdout);
            if (!measureCpu) {
                QGuiApplication::quit();
                return;
            }
            QTimer::singleShot(cpuSettleMs(), &app, [&app] {
                const qint64 before = cpuTicks();
                QTimer::singleShot(kCpuWindowMs, &app, [before] {
                    const double seconds = double(cpuTicks() - before) / double(sysconf(_SC_CLK_TCK));
                    std::printf("cpu %.3f\n", 100.0 * seconds / (kCpuWindowMs / 1000.0));
                    std::fflush(stdout);
                    QGuiApplication::quit();
                });
            });
        });
    });
    QTimer::singleShot(kTimeoutMs, &app, [] { QCoreApplication::exit(2); });
    window->resize(1280, 800); // the host restores the saved frame; a window needs a size to show
    window->show();
    return QGuiApplication::exec();
}

// A small cover, so the thumbnails the grid decodes hold a real picture.
QByteArray coverJpeg()
{
    QImage image(320, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 320, 320);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 140, 40));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return scenes::jpegBytes(image, 85);
}

// A home with `copies` synthetic copies (none: an empty collection whose introduction was already
// decided) and a thumbnail for every cover, all links to one file.
void makeHome(const QString &home, int copies)
{
    const QString path = bench::databaseIn(home);
    {
        std::shared_ptr<AppDatabase> db = AppDatabase::open(path);
        if (copies > 0)
            QCoro::waitFor(db->run([copies](DatabaseConnection &c) { bench::fillSyntheticCollection(c, copies); }));
        else
            QCoro::waitFor(db->setSetting(QStringLiteral("ui.intro"), QStringLiteral("existing")));
        const SqlRows hashes = QCoro::waitFor(db->select(QStringLiteral("SELECT hash FROM images")));
        QCoro::waitFor(db->select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        const QDir thumbs(QFileInfo(path).dir().filePath(QStringLiteral("images/thumbs")));
        QDir().mkpath(thumbs.path());
        const QString original = thumbs.filePath(QStringLiteral("cover.jpg"));
        QFile file(original);
        file.open(QIODevice::WriteOnly);
        file.write(coverJpeg());
        file.close();
        for (const SqlRow &row : hashes) {
            const QString hash = row.at(0).toString();
            QDir().mkpath(thumbs.filePath(hash.left(2)));
            ::link(QFile::encodeName(original).constData(),
                   QFile::encodeName(thumbs.filePath(hash.left(2) + QLatin1Char('/') + hash + QStringLiteral(".jpg"))).constData());
        }
    }
}

struct Start {
    double frameMs = 0;
    double peakMb = 0;
    std::optional<double> cpuPercent;
};

// Starts one child in `home` (none: the bare window) and reads what it reports.
std::optional<Start> launch(const QString &home)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), home.isEmpty() ? QStringLiteral("bare") : QStringLiteral("app"));
    if (!home.isEmpty()) {
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(home).filePath(QStringLiteral("cache")));
    }
    environment.insert(QString::fromLatin1(kStartVariable), QString::number(monotonicNs()));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(kTimeoutMs + settleMs() + cpuSettleMs() + kCpuWindowMs + 10000) || child.exitCode() != 0)
        return std::nullopt;
    Start start;
    bool framed = false;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.value(0) == "frame") {
            start.frameMs = parts.value(1).toDouble();
            framed = true;
        } else if (parts.value(0) == "hwm") {
            start.peakMb = parts.value(1).toDouble() / 1024;
        } else if (parts.value(0) == "cpu") {
            start.cpuPercent = parts.value(1).toDouble();
        }
    }
    return framed ? std::optional(start) : std::nullopt;
}

const QString &preparedHome(int copies)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> homes;
    std::unique_ptr<QTemporaryDir> &home = homes[copies];
    if (!home) {
        home = std::make_unique<QTemporaryDir>();
        makeHome(home->path(), copies);
    }
    static std::map<int, QString> paths;
    return paths[copies] = home->path();
}

// The collection of `copies` copies (time reported, counter "peak_mb"), alternating with the bare
// window in every iteration so both meet the same machine ("bare_ms", "bare_peak_mb", "ratio").
void BM_LaunchToFirstScreen(benchmark::State &state)
{
    const QString home = preparedHome(int(state.range(0)));
    double sums[4] = {};
    double cpu = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        const std::optional<Start> bare = launch(QString());
        const std::optional<Start> app = launch(home);
        if (!bare || !app) {
            state.SkipWithError("nothing showed in time");
            break;
        }
        state.SetIterationTime(app->frameMs / 1000);
        sums[0] += app->frameMs;
        sums[1] += app->peakMb;
        sums[2] += bare->frameMs;
        sums[3] += bare->peakMb;
        cpu = std::max(cpu, app->cpuPercent.value_or(0));
        ++runs;
    }
    if (runs == 0)
        return;
    state.counters["peak_mb"] = sums[1] / double(runs);
    state.counters["bare_ms"] = sums[2] / double(runs);
    state.counters["bare_peak_mb"] = sums[3] / double(runs);
    state.counters["ratio"] = sums[0] / sums[2];
    if (qEnvironmentVariableIntValue("QUORVALE_LAUNCH_CPU") == 1)
        state.counters["cpu_pct"] = cpu;
}

} // namespace

BENCHMARK(BM_LaunchToFirstScreen)
    ->ArgName("copies")
    ->Apply([](benchmark::internal::Benchmark *b) {
        if (bench::smokeRun())
            b->Arg(0)->Iterations(1);
        else
            b->Arg(0)->Arg(50000)->Iterations(3);
    })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runChild(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QString homeToMake;
    int copies = 50000;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("--make-home=")))
            homeToMake = argument.mid(12);
        else if (argument.startsWith(QLatin1String("--copies=")))
            copies = argument.mid(9).toInt();
    }
    if (!homeToMake.isEmpty()) {
        makeHome(homeToMake, copies);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
