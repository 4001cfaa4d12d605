/*
 * Gathers the process-wide start-up steps: application name, version and style, the host's
 * arguments kept in one static list, and the import path an engine needs to resolve modules from
 * the resources.
 */
#include "app/app_entry.h"

#include "app/components/keyboard_activation.h"
#include "core/build_info.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>

namespace quorvale {
namespace {
QStringList &storedArguments()
{
    // Built on first use, so it does not depend on static initialisation order; empty until
    // arguments are set.
    static QStringList arguments;
    return arguments;
}
} // namespace

void AppEntry::prepareProcess()
{
    // Data then live in ~/.local/share/quorvale and host settings in ~/.config/quorvale.
    QCoreApplication::setApplicationName(QStringLiteral("quorvale"));
    QCoreApplication::setApplicationVersion(BuildInfo::version);
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void AppEntry::setEntryArguments(const QStringList &arguments)
{
    storedArguments() = arguments;
}

QStringList AppEntry::entryArguments()
{
    return storedArguments();
}

QUrl AppEntry::rootComponent()
{
    return QUrl(QStringLiteral("qrc:/Quorvale/app/qml/Main.qml"));
}

void AppEntry::prepareEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    KeyboardActivation::install();
}

} // namespace quorvale
