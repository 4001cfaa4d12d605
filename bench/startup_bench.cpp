// Start to the first frame on an empty collection: the real window (start-up, database creation,
// settings, placeholder root) beside a bare window with one label as the baseline.
// Target: under 1 s for the real window.
#include "app/app_entry.h"
#include "support/bench_main.h"

#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

using namespace quorvale;

namespace {

void prepare()
{
    static const bool done = [] {
        AppEntry::prepareProcess();
        // No session bus: the keychain answers at once instead of waiting for one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvale-bench-bus");
        return true;
    }();
    (void)done;
}

// Loads the root and returns when the window has shown a frame with `ready` true.
template<typename Load>
void toFirstFrame(Load load, const char *readyObject)
{
    QQmlApplicationEngine engine;
    AppEntry::prepareEngine(engine);
    load(engine);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return;
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (!readyObject || window->findChild<QObject *>(QString::fromLatin1(readyObject)))
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    window->resize(1280, 800); // the host restores the saved frame; a window needs a size to show
    window->show();
    loop.exec();
}

void BM_BareWindowFirstFrame(benchmark::State &state)
{
    prepare();
    for (auto _ : state)
        toFirstFrame([](QQmlApplicationEngine &engine) {
            engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                            "ApplicationWindow { width: 800; height: 600; Label { text: \"Quorvale\" } }");
        }, nullptr);
}

void BM_ApplicationFirstFrame(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home; // an empty collection every time
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
        state.ResumeTiming();
        toFirstFrame([](QQmlApplicationEngine &engine) { engine.load(AppEntry::rootComponent()); },
                     "applicationPlaceholder");
    }
}

} // namespace

BENCHMARK(BM_BareWindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::smokeRun() ? 1 : 10);
BENCHMARK(BM_ApplicationFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::smokeRun() ? 1 : 10);

QUORVALE_BENCHMARK_MAIN()
