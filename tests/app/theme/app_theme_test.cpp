#include "app/theme/app_theme.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvale;

TEST(AppThemeTest, ModeChoosesTheSchemeAndUnknownModesFollowTheSystem)
{
    AppTheme theme;
    QSignalSpy changed(&theme, &AppTheme::changed);
    theme.setMode(QStringLiteral("dark"));
    EXPECT_TRUE(theme.isDark());
    EXPECT_EQ(theme.colors(), ColorScheme::dark());
    EXPECT_EQ(theme.colors().primary, QColor(0xFF, 0x7A, 0x55));
    theme.setMode(QStringLiteral("light"));
    EXPECT_EQ(theme.colors(), ColorScheme::light());
    EXPECT_EQ(theme.colors().primary, QColor(0xE8, 0x60, 0x3C)) << "the brand colour";
    EXPECT_EQ(changed.count(), 2);
    theme.setMode(QStringLiteral("light"));
    EXPECT_EQ(changed.count(), 2) << "no change, no signal";
    theme.setMode(QStringLiteral("blue"));
    EXPECT_EQ(theme.mode(), "system");
    EXPECT_EQ(theme.isDark(), AppTheme::systemPrefersDark());
}

TEST(AppThemeTest, SchemesDifferInEveryRoleButShadow)
{
    const ColorScheme &light = ColorScheme::light();
    const ColorScheme &dark = ColorScheme::dark();
    const QMetaObject &meta = ColorScheme::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QColor l = property.readOnGadget(&light).value<QColor>();
        const QColor d = property.readOnGadget(&dark).value<QColor>();
        EXPECT_TRUE(l.isValid() && d.isValid()) << property.name();
        if (QByteArray(property.name()) != "shadow") {
            EXPECT_NE(l, d) << property.name();
        }
    }
}
