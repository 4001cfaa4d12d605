#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

// Which modifier set shortcuts use and how they are written: Command with symbols (apple), Control
// with words (pc), or both (any). This system uses pc.
enum class KeyFamily { apple, pc, any };

// The application commands, in declaration order (also the order of the shortcuts dialog).
enum class AppCommand {
    settings, newRecord, scan, storeMode, find, home, collection, shelves, wishlist, back, syncNow,
    fullScreen, help, shortcuts, closeWindow, quit,
};

// The commands a visible screen answers itself.
enum class ScreenCommand { selectAll, save, escape };

// One key of a command before a family is chosen: "primary" is Command or Control by family.
struct KeyStroke {
    Qt::Key key;
    bool primary = false;
    bool alt = false;
    bool shift = false;
};

struct AppCommandInfo {
    AppCommand command;
    QString name;       // stable name: "syncNow"
    QString labelKey;   // message key of its label
    QString menu;       // message key of its menu, empty when in none
};

const QList<AppCommandInfo> &appCommands();
const AppCommandInfo &commandInfo(AppCommand command);
std::optional<AppCommand> commandNamed(const QString &name);

// The key activators of a command in a family; desktop systems have no Home key and number the
// sections from 1.
QList<QKeyCombination> commandKeys(AppCommand command, KeyFamily family, bool desktop);

struct ScreenCommandInfo {
    ScreenCommand command;
    QString name;
    QString labelKey;
};
const QList<ScreenCommandInfo> &screenCommands();
QList<QKeyCombination> screenCommandKeys(ScreenCommand command, KeyFamily family);

// Resolves a family-free key stroke: Command for apple, Control for pc, both (in that order) for any.
QList<QKeyCombination> primaryShortcut(KeyFamily family, const KeyStroke &stroke);

} // namespace quorvale
