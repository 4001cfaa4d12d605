/*
 * Converts the theme mode to and from its stored name through one table.
 */
#include "app/settings/theme_mode.h"

#include <array>

namespace quorvale {
namespace {
// The position is the enum's value: "dark" at 2 is ThemeMode::Dark.
constexpr std::array<const char *, 3> names{"system", "light", "dark"};
}

QString themeModeName(ThemeMode mode)
{
    return QString::fromLatin1(names[static_cast<size_t>(mode)]);
}

ThemeMode parseThemeMode(const QString &name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1String(names[i]))
            return static_cast<ThemeMode>(i);
    return ThemeMode::System;
}

} // namespace quorvale
