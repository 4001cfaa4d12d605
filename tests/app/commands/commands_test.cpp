/*
 * Checks the keyboard commands from three sides: the keys and captions for each key family, the
 * rules that enable a command in a given context, and the full screen switch that asks the host.
 * The first two are compared as plain function results. The window mode talks to a handler on the
 * quorvale/window channel, which each step of its test replaces to play a different host.
 */
#include "channel/method_channel.h"
#include "app/commands/command_rules.h"
#include "app/commands/key_commands.h"
#include "app/commands/shortcut_text.h"
#include "app/commands/window_mode.h"
#include "channel/plugin_registry.h"

#include "support/await.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// "name: caption caption" per dialog row, so a whole dialog compares in one line per row.
QStringList dialog(const QString &family, bool desktop, bool storeMode, const QVariantMap &words = {})
{
    QStringList lines;
    for (const QVariant &row : KeyCommands::dialogRows(family, desktop, storeMode, words)) {
        const QVariantMap map = row.toMap();
        lines << map.value("name").toString() + ": " + map.value("captions").toStringList().join(' ');
    }
    return lines;
}

} // namespace

TEST(KeyCommandsTest, ControlFamilyOnTheDesktop)
{
    EXPECT_EQ(dialog("pc", true, false),
              QStringList({"settings: Ctrl+,", "newRecord: Ctrl+N", "scan: Ctrl+I", "find: Ctrl+F",
                           "collection: Ctrl+1", "shelves: Ctrl+2", "wishlist: Ctrl+3", "back: Alt+←",
                           "syncNow: F5 Ctrl+R", "fullScreen: F11", "help: F1", "shortcuts: Ctrl+/",
                           "closeWindow: Ctrl+W", "quit: Ctrl+Q", "selectAll: Ctrl+A", "save: Ctrl+S",
                           "escape: Esc"}));
    // Sequences are what gets bound and captions are what is shown, so the same key is "Alt+Left"
    // here and "Alt+←" in the dialog.
    EXPECT_EQ(KeyCommands::sequences("back", "pc", true), QVariantList({"Alt+Left"}));
    EXPECT_EQ(KeyCommands::sequences("settings", "pc", true), QVariantList({"Ctrl+,"}));
    // The dialog lists find, but it is not among the bound commands, so a row in the dialog does
    // not prove a binding.
    EXPECT_FALSE(KeyCommands::boundCommands().contains("find"));
}

TEST(KeyCommandsTest, StoreModeHomeAndTheOtherFamilies)
{
    EXPECT_TRUE(dialog("pc", true, true).contains("storeMode: Ctrl+L"));
    // Without the desktop flag there is a Home key and the sections move up by one.
    const QStringList phone = dialog("pc", false, false);
    // Home takes Ctrl+1, which moves the wishlist from Ctrl+3 to Ctrl+4.
    EXPECT_TRUE(phone.contains("home: Ctrl+1"));
    EXPECT_TRUE(phone.contains("wishlist: Ctrl+4"));
    // The Command family lists what a Mac shows: no Home, store mode, full screen or quit row.
    EXPECT_EQ(dialog("apple", true, false),
              QStringList({"settings: ⌘,", "newRecord: ⌘N", "scan: ⌘I", "find: ⌘F", "collection: ⌘1",
                           "shelves: ⌘2", "wishlist: ⌘3", "back: ⌘[ ⌘←", "syncNow: ⌘R", "help: ⌘?",
                           "shortcuts: ⌘/", "closeWindow: ⌘W", "selectAll: ⌘A", "save: ⌘S", "escape: Esc"}));
    // "any" binds both modifiers and is written like the Command family.
    EXPECT_EQ(KeyCommands::sequences("newRecord", "any", true), QVariantList({"Meta+N", "Ctrl+N"}));
    // Written in symbols without a plus sign, and Control becomes ⌃ so that the two captions stay
    // apart.
    EXPECT_EQ(KeyCommands::captions("newRecord", "any", true, {}), QStringList({"⌘N", "⌃N"}));
}

TEST(KeyCommandsTest, ModifierWordsComeFromTheLanguage)
{
    const QVariantMap german{{"ctrl", "Strg"}, {"alt", "Alt"}, {"shift", "Umschalt"}};
    // Only the modifier is replaced by the given word. F5 has none and stays as it is.
    EXPECT_EQ(KeyCommands::captions("syncNow", "pc", true, german), QStringList({"F5", "Strg+R"}));
    // The words are given in the order control, alt, shift, and the Meta key is written "Win"
    // without a word of its own. The modifiers come out in a fixed order, whatever order they were
    // combined in.
    EXPECT_EQ(describeShortcut(QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_Right),
                               KeyFamily::pc, {"Strg", "Alt", "Umschalt"}),
              "Strg+Alt+Umschalt+Win+→");
    EXPECT_EQ(describeShortcut(QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_K),
                               KeyFamily::apple),
              "⌃⌥⇧⌘K");
    // Shift and the slash merge into the character they type, which is also why help reads ⌘? in
    // the Command family.
    EXPECT_EQ(describeShortcut(QKeyCombination(Qt::ShiftModifier, Qt::Key_Slash), KeyFamily::apple), "?");
}

TEST(CommandRulesTest, ModalPagesAndTextFieldsDisableWhatTheyShould)
{
    struct Case {
        const char *name;
        CommandContext context;
        std::vector<AppCommand> enabled;
        std::vector<AppCommand> disabled;
    };
    // Going back is possible and sync is set up, so back can only be disabled because of the modal
    // page, and syncNow shows that such a page does not block it.
    CommandContext modal;
    modal.modalOpen = true;
    modal.canPop = true;
    modal.syncConfigured = true;
    // There is a page to go back to, so only the text being edited can disable back. The copy
    // below differs in nothing but the mouse, which lifts that block again.
    CommandContext typing;
    typing.editingText = true;
    typing.canPop = true;
    CommandContext typingMouse = typing;
    typingMouse.fromMouse = true;
    CommandContext helpShown;
    helpShown.helpOpen = true;
    CommandContext plain;
    const std::vector<Case> cases = {
        {"modal page", modal,
         {AppCommand::find, AppCommand::closeWindow, AppCommand::quit, AppCommand::syncNow},
         {AppCommand::collection, AppCommand::shelves, AppCommand::wishlist, AppCommand::newRecord,
          AppCommand::scan, AppCommand::settings, AppCommand::shortcuts, AppCommand::back, AppCommand::help,
          AppCommand::fullScreen}},
        {"typing", typing, {AppCommand::collection, AppCommand::help}, {AppCommand::back}},
        {"mouse back while typing", typingMouse, {AppCommand::back}, {}},
        {"help shown", helpShown, {AppCommand::shortcuts}, {AppCommand::help}},
        {"nothing to pop, sync off, no store mode", plain, {AppCommand::fullScreen},
         {AppCommand::back, AppCommand::syncNow, AppCommand::storeMode}},
    };
    // Each command is checked on its own, and the case and command names in the message tell which
    // pair failed.
    for (const Case &c : cases) {
        for (AppCommand command : c.enabled)
            EXPECT_TRUE(commandEnabled(command, c.context)) << c.name << " " << commandInfo(command).name.toStdString();
        for (AppCommand command : c.disabled)
            EXPECT_FALSE(commandEnabled(command, c.context)) << c.name << " " << commandInfo(command).name.toStdString();
    }
    // With the flag set, selectAll and escape are kept from the screen while save still gets
    // through. With the flag off selectAll arrives as well.
    EXPECT_FALSE(screenCommandReachesScreen(ScreenCommand::selectAll, true));
    EXPECT_FALSE(screenCommandReachesScreen(ScreenCommand::escape, true));
    EXPECT_TRUE(screenCommandReachesScreen(ScreenCommand::save, true));
    EXPECT_TRUE(screenCommandReachesScreen(ScreenCommand::selectAll, false));
}

class WindowModeTest : public ::testing::Test {
protected:
    // The handlers may refer to variables of the test that set them, so none of them must stay in
    // the shared registry after it.
    void TearDown() override { PluginRegistry::instance().clear(); }
    static void answer(std::function<void(const MethodCall &, MethodReply &)> reply)
    {
        HostChannel("quorvale/window").setMethodCallHandler(
            [reply](const MethodCall &call, std::shared_ptr<MethodReply> r) { reply(call, *r); });
    }
};

TEST_F(WindowModeTest, KeepsTheHostsAnswerAndToleratesAMissingHost)
{
    ChannelWindowMode mode;
    test::await(mode.toggleFullScreen());  // nobody serves the channel
    EXPECT_FALSE(mode.fullScreen());

    QVariantMap asked;
    answer([&](const MethodCall &call, MethodReply &r) { asked = call.arguments; r.success(true); });
    test::await(mode.toggleFullScreen());
    // The host is sent the wanted state and not a request to toggle, so both sides cannot drift
    // apart by counting.
    EXPECT_EQ(asked.value("fullScreen"), QVariant(true));
    EXPECT_TRUE(mode.fullScreen());

    // The mode asks for false here, but the host answers true, and the answer wins over the wish.
    answer([](const MethodCall &, MethodReply &r) { r.success(true); });  // host refused to leave
    test::await(mode.toggleFullScreen());
    EXPECT_TRUE(mode.fullScreen());

    answer([](const MethodCall &, MethodReply &r) { r.success(); });  // no answer: flip ourselves
    test::await(mode.toggleFullScreen());
    EXPECT_FALSE(mode.fullScreen());

    // An error is not the same as an empty answer: the state stays as it was and is not flipped.
    answer([](const MethodCall &, MethodReply &r) { r.error("busy", "busy"); });
    test::await(mode.toggleFullScreen());
    EXPECT_FALSE(mode.fullScreen());
}
