#pragma once

#include "app/commands/app_command.h"

namespace quorvale {

// The words the Control family writes for its modifiers, in the current language.
struct ModifierWords {
    QString ctrl = QStringLiteral("Ctrl");
    QString alt = QStringLiteral("Alt");
    QString shift = QStringLiteral("Shift");
};

// A key activator as the shortcuts dialog and the sidebar hints show it: "Ctrl+N", "Alt+←", "⌘?".
QString describeShortcut(QKeyCombination key, KeyFamily family, const ModifierWords &words = {});

} // namespace quorvale
