#include "app/app_entry.h"
#include "host/host_settings.h"
#include "host/main_window.h"
#include "host/plugin_registrar.h"
#include "host/render_backend_policy.h"
#include "host/window_frame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>

using namespace quorvale;

int main(int argc, char *argv[])
{
    AppEntry::prepareProcess();
    QSettings settings(host::kHostSettingsOrganization, host::kHostSettingsApplication);
    host::RenderBackendPolicy::install(settings);

    QGuiApplication app(argc, argv);
    AppEntry::setEntryArguments(host::routeArguments(app.arguments()));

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
    window->show();
    return QGuiApplication::exec();
}
