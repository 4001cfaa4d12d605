#pragma once

#include <QStringList>
#include <QUrl>

class QQmlEngine;

namespace quorvale {

// What the host needs of the library to show it: style set-up, the start arguments it hands over,
// and the root component to load into its engine.
class AppEntry {
public:
    // Call before the application object exists.
    static void prepareProcess();
    // The "--route=" arguments the host passed, in their order.
    static void setEntryArguments(const QStringList &arguments);
    static QStringList entryArguments();
    static QUrl rootComponent();
    // Lets an engine find the module "Quorvale" inside the library's resources, and lets Return
    // and Enter activate the focused button in the process's windows.
    static void prepareEngine(QQmlEngine &engine);
};

} // namespace quorvale
