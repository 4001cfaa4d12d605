#pragma once

#include <QRect>

#include <optional>

class QQuickWindow;
class QSettings;
class QScreen;

namespace quorvale::host {

// Sets up the one main window: default frame from the screen, a frame saved at the last close wins,
// minimum size, title, and the frame saved again when the window closes.
class MainWindow {
public:
    static inline const QString kSettingsGroup = QStringLiteral("QuorvaleMainWindow");

    static void setUp(QQuickWindow *window, QSettings &settings, const QScreen *screen);
    static std::optional<QRect> savedFrame(const QSettings &settings);
    static void saveFrame(QSettings &settings, const QRect &frame);
    // Shows the window in front of the others, restored when it was minimised.
    static void bringToFront(QQuickWindow *window);
};

} // namespace quorvale::host
