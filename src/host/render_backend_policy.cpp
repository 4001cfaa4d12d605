/*
 * Reads the user's renderer override, turns it into a decision and applies it to Qt Quick. install
 * does this through readOverride and decide, which touch no shared state; the static flag it sets
 * is what makes a second call return nothing.
 */
#include "host/render_backend_policy.h"

#include <QQuickWindow>
#include <QSettings>
#include <QtDebug>

namespace quorvale::host {

bool RenderBackendPolicy::installed = false;

std::optional<bool> RenderBackendPolicy::readOverride(const QSettings &settings)
{
    if (!settings.contains(kOverrideKey))
        return std::nullopt;
    const QVariant value = settings.value(kOverrideKey);
    // Settings files hold text; a value that reads as no boolean counts as false.
    const QString text = value.toString().trimmed().toLower();
    // " YES " counts as true, while "on" counts as false and so selects the software renderer.
    if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes"))
        return true;
    return false;
}

RenderBackendPolicy::Decision RenderBackendPolicy::decide(std::optional<bool> override)
{
    if (!override.has_value() || *override)
        return {};
    return {true, QStringLiteral("Quorvale: the default renderer is off (override: false); "
                                 "using the software scene graph")};
}

std::optional<RenderBackendPolicy::Decision> RenderBackendPolicy::install(const QSettings &settings)
{
    if (installed)
        return std::nullopt;
    installed = true;
    const Decision decision = decide(readOverride(settings));
    if (decision.useSoftwareRenderer) {
        qInfo().noquote() << decision.logLine;
        // Qt Quick needs the graphics API chosen before its first window is created.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    return decision;
}

void RenderBackendPolicy::resetForTesting()
{
    installed = false;
}

} // namespace quorvale::host
