#pragma once

#include "app/settings/theme_mode.h"
#include "app/theme/color_scheme.h"
#include "app/theme/type_scale.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The theme object of the whole application: the appearance mode the window follows ("system",
// "light" or "dark"), the scheme in force and the shape measures shared by all components.
// QML reaches it as the singleton "Theme"; the window binds `mode` to the appearance setting.
class AppTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(quorvale::ColorScheme colors READ colors NOTIFY changed)
    Q_PROPERTY(quorvale::ColorScheme light READ light CONSTANT)
    Q_PROPERTY(quorvale::ColorScheme darkScheme READ darkScheme CONSTANT)
    Q_PROPERTY(quorvale::TypeScale type READ type CONSTANT)
    Q_PROPERTY(int radius MEMBER radius CONSTANT)
    Q_PROPERTY(int largeRadius MEMBER largeRadius CONSTANT)
    Q_PROPERTY(int buttonHeight MEMBER buttonHeight CONSTANT)
    Q_PROPERTY(int transitionMs MEMBER transitionMs CONSTANT)
    Q_PROPERTY(int headingWeight MEMBER headingWeight CONSTANT)
    Q_PROPERTY(int titleWeight MEMBER titleWeight CONSTANT)
    Q_PROPERTY(int focusRingWidth MEMBER focusRingWidth CONSTANT)

public:
    explicit AppTheme(QObject *parent = nullptr);

    QString mode() const;
    void setMode(const QString &mode);
    bool isDark() const;
    const ColorScheme &colors() const { return isDark() ? ColorScheme::dark() : ColorScheme::light(); }
    static ColorScheme light() { return ColorScheme::light(); }
    static ColorScheme darkScheme() { return ColorScheme::dark(); }
    // The text styles, made once from the application's font.
    const TypeScale &type() const { return _type; }

    // Whether the desktop's own palette is dark; "system" follows it.
    static bool systemPrefersDark();

    static constexpr int radius = 12;       // cards, fields, buttons, list rows, snack bars
    static constexpr int largeRadius = 20;  // chips and dialogs
    static constexpr int buttonHeight = 44; // filled and outlined buttons at least
    static constexpr int transitionMs = 200;
    static constexpr int headingWeight = 700;
    static constexpr int titleWeight = 600;
    static constexpr int focusRingWidth = 2; // the keyboard focus, in the primary colour

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemeMode _mode = ThemeMode::System;
    bool _systemDark = false;
    TypeScale _type = TypeScale::standard();
};

} // namespace quorvale
