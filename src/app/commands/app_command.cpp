/*
 * Holds the tables of application and screen commands and works out their key combinations. Keys
 * are stored as strokes without a family, and primaryShortcut() turns each into real modifiers.
 * commandKeys() picks the row for the family, except for the section commands, whose digit depends
 * on the desktop flag. The tables are indexed by enum value, so their order must match the enum
 * declarations.
 */
#include "app/commands/app_command.h"

namespace quorvale {
namespace {

// Per command: its keys in the Command family and in the Control family. Section keys depend on
// the desktop flag and are worked out separately (navDigit).
struct KeyRow {
    AppCommand command;
    QList<KeyStroke> apple;
    QList<KeyStroke> pc;
    int navDigit = 0;  // 1..4 for home..wishlist
};

// One row per AppCommand in declaration order, because rowOf() uses the enum value as index:
// syncNow has value 10 and is row 10. The flags in a stroke are primary, alt and shift, so
// {Key_Left, false, true} means Alt+Left.
const QList<KeyRow> &keyRows()
{
    static const QList<KeyRow> rows = {
        {AppCommand::settings, {{Qt::Key_Comma, true}}, {{Qt::Key_Comma, true}}},
        {AppCommand::newRecord, {{Qt::Key_N, true}}, {{Qt::Key_N, true}}},
        {AppCommand::scan, {{Qt::Key_I, true}}, {{Qt::Key_I, true}}},
        {AppCommand::storeMode, {{Qt::Key_L, true}}, {{Qt::Key_L, true}}},
        {AppCommand::find, {{Qt::Key_F, true}}, {{Qt::Key_F, true}}},
        {AppCommand::home, {}, {}, 1},
        {AppCommand::collection, {}, {}, 2},
        {AppCommand::shelves, {}, {}, 3},
        {AppCommand::wishlist, {}, {}, 4},
        {AppCommand::back, {{Qt::Key_BracketLeft, true}, {Qt::Key_Left, true}}, {{Qt::Key_Left, false, true}}},
        {AppCommand::syncNow, {{Qt::Key_R, true}}, {{Qt::Key_F5}, {Qt::Key_R, true}}},
        {AppCommand::fullScreen, {}, {{Qt::Key_F11}}},
        {AppCommand::help, {{Qt::Key_Slash, true, false, true}}, {{Qt::Key_F1}}},
        {AppCommand::shortcuts, {{Qt::Key_Slash, true}}, {{Qt::Key_Slash, true}}},
        {AppCommand::closeWindow, {{Qt::Key_W, true}}, {{Qt::Key_W, true}}},
        {AppCommand::quit, {}, {{Qt::Key_Q, true}}},
    };
    return rows;
}

const KeyRow &rowOf(AppCommand command)
{
    return keyRows().at(qsizetype(command));
}

// Keeps the order of the strokes. For any, a stroke with primary gives two combinations, so the
// result can be longer than the input.
QList<QKeyCombination> resolve(KeyFamily family, const QList<KeyStroke> &strokes)
{
    QList<QKeyCombination> keys;
    for (const KeyStroke &stroke : strokes)
        keys << primaryShortcut(family, stroke);
    return keys;
}

} // namespace

// In the same order as AppCommand, since commandInfo() looks entries up by enum value. An entry
// moved or inserted in only one of the two would give commands another's name and label.
const QList<AppCommandInfo> &appCommands()
{
    static const QList<AppCommandInfo> commands = {
        {AppCommand::settings, "settings", "commandSettings", {}},
        {AppCommand::newRecord, "newRecord", "commandNewRecord", "menuFile"},
        {AppCommand::scan, "scan", "commandScan", "menuFile"},
        {AppCommand::storeMode, "storeMode", "commandStoreMode", {}},
        {AppCommand::find, "find", "commandFind", "menuEdit"},
        {AppCommand::home, "home", "navHome", {}},
        {AppCommand::collection, "collection", "navCollection", "menuView"},
        {AppCommand::shelves, "shelves", "navShelves", "menuView"},
        {AppCommand::wishlist, "wishlist", "navWishlist", "menuView"},
        {AppCommand::back, "back", "commandBack", "menuView"},
        {AppCommand::syncNow, "syncNow", "commandSyncNow", "menuFile"},
        {AppCommand::fullScreen, "fullScreen", "commandFullScreen", "menuView"},
        {AppCommand::help, "help", "commandHelp", "menuHelp"},
        {AppCommand::shortcuts, "shortcuts", "commandShortcuts", "menuHelp"},
        {AppCommand::closeWindow, "closeWindow", "commandCloseWindow", "menuFile"},
        {AppCommand::quit, "quit", "commandQuit", "menuFile"},
    };
    return commands;
}

const AppCommandInfo &commandInfo(AppCommand command)
{
    return appCommands().at(qsizetype(command));
}

// The comparison is exact and case-sensitive; an unknown name gives nullopt.
std::optional<AppCommand> commandNamed(const QString &name)
{
    for (const AppCommandInfo &info : appCommands()) {
        if (info.name == name)
            return info.command;
    }
    return std::nullopt;
}

QList<QKeyCombination> commandKeys(AppCommand command, KeyFamily family, bool desktop)
{
    const KeyRow &row = rowOf(command);
    if (row.navDigit > 0) {
        // Desktop numbering drops home and moves the rest down by one: collection has digit 2 and
        // gets 1 on a desktop, while home falls to 0 and has no key.
        const int digit = row.navDigit - (desktop ? 1 : 0);
        if (digit < 1)
            return {};
        // The key codes of the digits are consecutive, so Key_0 + 2 is Key_2.
        return primaryShortcut(family, {Qt::Key(Qt::Key_0 + digit), true});
    }
    switch (family) {
    case KeyFamily::apple:
        return resolve(family, row.apple);
    case KeyFamily::pc:
        return resolve(family, row.pc);
    case KeyFamily::any:
        break;
    }
    // For any, the Command strokes are resolved with both modifiers, then the Control strokes not
    // yet present are added. syncNow gives Meta+R and Ctrl+R from the first list; the second adds
    // F5 and its Ctrl+R is skipped as a duplicate.
    QList<QKeyCombination> keys = resolve(family, row.apple);
    for (const QKeyCombination &key : resolve(KeyFamily::pc, row.pc)) {
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

// Must follow the order of ScreenCommand, because KeyCommands::labelKey() indexes this list by
// enum value.
const QList<ScreenCommandInfo> &screenCommands()
{
    static const QList<ScreenCommandInfo> commands = {
        {ScreenCommand::selectAll, "selectAll", "commandSelectAll"},
        {ScreenCommand::save, "save", "commandSave"},
        {ScreenCommand::escape, "escape", "commandEndSelection"},
    };
    return commands;
}

QList<QKeyCombination> screenCommandKeys(ScreenCommand command, KeyFamily family)
{
    switch (command) {
    case ScreenCommand::selectAll:
        return primaryShortcut(family, {Qt::Key_A, true});
    case ScreenCommand::save:
        return primaryShortcut(family, {Qt::Key_S, true});
    case ScreenCommand::escape:
        break;
    }
    // Escape carries no modifier and is the same in each family.
    return {QKeyCombination(Qt::Key_Escape)};
}

QList<QKeyCombination> primaryShortcut(KeyFamily family, const KeyStroke &stroke)
{
    Qt::KeyboardModifiers extra;
    if (stroke.alt)
        extra |= Qt::AltModifier;
    if (stroke.shift)
        extra |= Qt::ShiftModifier;
    // Without primary the family plays no part, so F5 stays one combination even for any.
    if (!stroke.primary)
        return {QKeyCombination(extra, stroke.key)};
    QList<QKeyCombination> keys;
    // Each test excludes only the opposite family, so any passes both and gets Meta first, then
    // Control.
    if (family != KeyFamily::pc)
        keys << QKeyCombination(extra | Qt::MetaModifier, stroke.key);
    if (family != KeyFamily::apple)
        keys << QKeyCombination(extra | Qt::ControlModifier, stroke.key);
    return keys;
}

} // namespace quorvale
