#pragma once

#include "app/commands/app_command.h"

namespace quorvale {

// What the keyboard layer knows at the moment a command is asked about.
struct CommandContext {
    bool modalOpen = false;        // a full-window dialog page or a popup is on top
    bool editingText = false;      // the keyboard focus is in an editable text field
    bool fromMouse = false;        // the mouse's back button, not the keyboard
    bool canPop = false;
    bool helpOpen = false;
    bool syncConfigured = false;
    bool storeModeOffered = false;
    bool fullScreenAvailable = true;  // the window can be switched to full screen here
};

// Whether a command may run now: a modal page disables navigation and tasks, a focused text field
// keeps the keyboard Back for itself.
bool commandEnabled(AppCommand command, const CommandContext &context);

// Select all and escape belong to a focused text field; save always goes to the screen.
bool screenCommandReachesScreen(ScreenCommand command, bool editingText);

} // namespace quorvale
