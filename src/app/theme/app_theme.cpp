/*
 * Resolves the appearance mode to light or dark and signals when the mode or the outcome changes.
 * The desktop's brightness is read at construction and then kept current by an event filter on the
 * application.
 */
#include "app/theme/app_theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace quorvale {

AppTheme::AppTheme(QObject *parent) : QObject(parent), _systemDark(systemPrefersDark())
{
    if (qApp)
        qApp->installEventFilter(this);
}

QString AppTheme::mode() const
{
    return themeModeName(_mode);
}

void AppTheme::setMode(const QString &mode)
{
    const ThemeMode next = parseThemeMode(mode);
    if (next == _mode)
        return;
    _mode = next;
    emit changed();
}

bool AppTheme::isDark() const
{
    switch (_mode) {
    case ThemeMode::Light:
        return false;
    case ThemeMode::Dark:
        return true;
    case ThemeMode::System:
        break;
    }
    return _systemDark;
}

bool AppTheme::systemPrefersDark()
{
    if (!qApp)
        return false;
    const QPalette palette = QGuiApplication::palette();
    // Dark means a background darker than its text: lightness 30 against 220 gives true, equal
    // values give false.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool AppTheme::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool dark = systemPrefersDark();
        if (dark != _systemDark) {
            // Kept current in every mode, so a later switch to system needs no new reading.
            _systemDark = dark;
            if (_mode == ThemeMode::System)
                emit changed();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvale
