#pragma once

#include <QString>

#include <optional>

class QSettings;

namespace quorvale::host {

// Decides once per launch which scene-graph renderer Qt Quick uses. The user may set the boolean
// "Renderer/UseDefaultRenderer" in the program's settings file; false selects the software renderer.
class RenderBackendPolicy {
public:
    static inline const QString kOverrideKey = QStringLiteral("Renderer/UseDefaultRenderer");

    struct Decision {
        bool useSoftwareRenderer = false;
        QString logLine; // empty when nothing is logged
    };

    static std::optional<bool> readOverride(const QSettings &settings);
    static Decision decide(std::optional<bool> override);

    // Applies the decision before any window exists; a second call in the process does nothing.
    // Returns the decision taken, or nothing when it had already run.
    static std::optional<Decision> install(const QSettings &settings);
    static void resetForTesting();

private:
    static bool installed;
};

} // namespace quorvale::host
