/*
 * Decides from a snapshot of the window's state whether a command may run, and whether a screen
 * command goes past a focused text field.
 */
#include "app/commands/command_rules.h"

namespace quorvale {

bool commandEnabled(AppCommand command, const CommandContext &context)
{
    switch (command) {
    case AppCommand::find:
    case AppCommand::closeWindow:
    case AppCommand::quit:
        return true;
    // An open modal does not block syncing; only a missing setup does.
    case AppCommand::syncNow:
        return context.syncConfigured;
    case AppCommand::storeMode:
        return context.storeModeOffered && !context.modalOpen;
    case AppCommand::back:
        // The mouse's back button works while text is edited, but not over a modal.
        if (context.modalOpen || (!context.fromMouse && context.editingText))
            return false;
        return context.canPop;
    case AppCommand::help:
        return !context.modalOpen && !context.helpOpen;
    case AppCommand::fullScreen:
        return context.fullScreenAvailable && !context.modalOpen;
    // Covers settings, newRecord, scan, the four sections and shortcuts.
    default:
        return !context.modalOpen;
    }
}

bool screenCommandReachesScreen(ScreenCommand command, bool editingText)
{
    return command == ScreenCommand::save || !editingText;
}

} // namespace quorvale
