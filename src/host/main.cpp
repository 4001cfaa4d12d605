/*
 * Starts the desktop program in a fixed order. Process, web engine and renderer are prepared
 * before QGuiApplication exists, the instance lock is taken before the QML root is loaded, and the
 * window gets its frame before it is shown. A start that finds the lock held ends with code 0,
 * whether or not the running window answered.
 */
#include "app/app_entry.h"
#include "app/webflow/web_engine_start.h"
#include "channel/host_settings.h"
#include "host/instance_lock.h"
#include "host/main_window.h"
#include "host/plugin_registrant.h"
#include "host/render_backend_policy.h"
#include "host/window_frame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>

#include <memory>

using namespace quorvale;

int main(int argc, char *argv[])
{
    AppEntry::prepareProcess();
    startWebEngine();
    QSettings settings(host::kHostSettingsOrganization, host::kHostSettingsApplication);
    host::RenderBackendPolicy::install(settings);

    QGuiApplication app(argc, argv);
    AppEntry::setEntryArguments(host::routeArguments(app.arguments()));

    // Before anything opens the database: a second start on the same data folder shows the running
    // window instead of writing the collection beside it.
    const std::unique_ptr<host::InstanceLock> instance = host::InstanceLock::forDefaultDatabase();
    // A null instance means no lock could be set up; the start then goes on without one.
    if (instance && !instance->tryAcquire()) {
        const bool answered = instance->activateRunning();
        qCInfo(host::lcStartup).noquote() << (answered ? "Quorvale is already running; its window was brought to the front"
                                                      : "Quorvale is already running with this data folder");
        return 0;
    }
    // Failing to listen does not stop the start, because the lock alone already turns later starts
    // away.
    if (instance && !instance->listen())
        qCWarning(host::lcStartup).noquote() << "Later starts cannot reach this window:" << instance->serverName();

    // Declared before the engine and so destroyed after it, which keeps the plugins it owns alive
    // while QML still exists.
    QObject plugins;
    host::registerGeneratedPlugins(&plugins);

    QQmlApplicationEngine engine;
    AppEntry::prepareEngine(engine);
    engine.load(AppEntry::rootComponent());
    auto *window = engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    host::MainWindow::setUp(window, settings, QGuiApplication::primaryScreen());
    if (instance) {
        // With the window as context, the connection ends when the window is destroyed, so the
        // captured pointer is not used afterwards.
        QObject::connect(instance.get(), &host::InstanceLock::activationRequested, window, [window] {
            qCInfo(host::lcStartup) << "Another start asked for this window";
            host::MainWindow::bringToFront(window);
        });
    }
    window->show();
    return QGuiApplication::exec();
}
