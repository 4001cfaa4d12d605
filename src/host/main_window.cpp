/*
 * Gives the main window its frame, minimum size and title, and stores the frame again on close.
 * setUp first applies the default frame and then lets a stored one replace it; the event filter it
 * installs writes through saveFrame what savedFrame reads at the next start.
 */
#include "host/main_window.h"

#include "host/window_frame.h"
#include "host/window_plugin.h"

#include <QQuickWindow>
#include <QScreen>
#include <QSettings>

namespace quorvale::host {

namespace {
const QString kGeometryKey = QStringLiteral("QuorvaleMainWindow/geometry");

// Saves the window's frame when it closes, so the next launch opens where the user left it.
class FrameSaver : public QObject {
public:
    // The window owns the filter, while the settings are only referenced and must outlive the
    // window.
    FrameSaver(QSettings &settings, QWindow *window) : QObject(window), _settings(settings) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        // Only a plain window is stored: the size of a maximised or full-screen one would come
        // back as its normal frame.
        if (event->type() == QEvent::Close && window && window->visibility() == QWindow::Windowed)
            MainWindow::saveFrame(_settings, window->geometry());
        return false;
    }

private:
    QSettings &_settings;
};
} // namespace

std::optional<QRect> MainWindow::savedFrame(const QSettings &settings)
{
    const QRect frame = settings.value(kGeometryKey).toRect();
    // A missing key reads as an invalid rectangle. 800 x 700 is refused for its width, while 820 x
    // 600 just passes.
    if (!frame.isValid() || frame.width() < kMinimumWindowSize.width()
        || frame.height() < kMinimumWindowSize.height())
        return std::nullopt;
    return frame;
}

void MainWindow::saveFrame(QSettings &settings, const QRect &frame)
{
    settings.setValue(kGeometryKey, frame);
    settings.sync();
}

void MainWindow::bringToFront(QQuickWindow *window)
{
    // Clears just this flag, so another state such as maximised is not removed with it.
    if (window->windowStates().testFlag(Qt::WindowMinimized))
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

void MainWindow::setUp(QQuickWindow *window, QSettings &settings, const QScreen *screen)
{
    if (screen)
        window->setGeometry(computeWindowFrame(QRectF(screen->availableGeometry())).toRect());
    window->setMinimumSize(kMinimumWindowSize);
    if (const auto saved = savedFrame(settings))
        window->setGeometry(*saved);
    window->setTitle(QString::fromLatin1(kWindowTitle));
    WindowPlugin::setWindow(window);
    window->installEventFilter(new FrameSaver(settings, window));
}

} // namespace quorvale::host
