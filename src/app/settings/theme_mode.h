#pragma once

#include <QString>

namespace quorvale {

// The window appearance as stored in "ui.theme". The order matches the theme object's own modes.
enum class ThemeMode { System, Light, Dark };

QString themeModeName(ThemeMode mode);
// The first matching name wins; anything else follows the system.
ThemeMode parseThemeMode(const QString &name);

} // namespace quorvale
