/*
 * Offers the command tables and rules in terms of strings and variant maps. Command and family
 * names are first turned into enums, then passed to the typed functions for keys, labels and
 * permission. Application commands are looked up before screen commands. An unknown command name
 * gives an empty result or false.
 */
#include "app/commands/key_commands.h"

#include "app/commands/command_rules.h"
#include "app/commands/shortcut_text.h"

#include <QKeySequence>

namespace quorvale {
namespace {

// Any name other than "apple" or "any", including an empty one, counts as pc.
KeyFamily familyNamed(const QString &name)
{
    if (name == QLatin1String("apple"))
        return KeyFamily::apple;
    if (name == QLatin1String("any"))
        return KeyFamily::any;
    return KeyFamily::pc;
}

std::optional<ScreenCommand> screenCommandNamed(const QString &name)
{
    for (const ScreenCommandInfo &info : screenCommands()) {
        if (info.name == name)
            return info.command;
    }
    return std::nullopt;
}

// The desktop flag matters only for application commands; screen commands have the same keys with
// or without it.
QList<QKeyCombination> keysOf(const QString &command, KeyFamily family, bool desktop)
{
    if (const auto app = commandNamed(command))
        return commandKeys(*app, family, desktop);
    if (const auto screen = screenCommandNamed(command))
        return screenCommandKeys(*screen, family);
    return {};
}

// A word missing from the map keeps the default that ModifierWords starts with.
ModifierWords wordsFrom(const QVariantMap &map)
{
    ModifierWords words;
    words.ctrl = map.value(QStringLiteral("ctrl"), words.ctrl).toString();
    words.alt = map.value(QStringLiteral("alt"), words.alt).toString();
    words.shift = map.value(QStringLiteral("shift"), words.shift).toString();
    return words;
}

} // namespace

// Lists the application commands in table order, leaving out find.
QStringList KeyCommands::boundCommands()
{
    QStringList names;
    for (const AppCommandInfo &info : appCommands()) {
        if (info.command != AppCommand::find)
            names << info.name;
    }
    return names;
}

QString KeyCommands::labelKey(const QString &command)
{
    if (const auto app = commandNamed(command))
        return commandInfo(*app).labelKey;
    if (const auto screen = screenCommandNamed(command))
        return screenCommands().at(qsizetype(*screen)).labelKey;
    return {};
}

QVariantList KeyCommands::sequences(const QString &command, const QString &family, bool desktop)
{
    QVariantList out;
    // Portable text does not change with the interface language, so Control with R is always
    // "Ctrl+R".
    for (const QKeyCombination &key : keysOf(command, familyNamed(family), desktop))
        out << QKeySequence(key).toString(QKeySequence::PortableText);
    return out;
}

QStringList KeyCommands::captions(const QString &command, const QString &family, bool desktop,
                                  const QVariantMap &words)
{
    // The dialog writes "any" the way the Command family does.
    const KeyFamily keys = familyNamed(family);
    // Only the writing style changes here. The keys are still looked up for any, so both the Meta
    // and the Control combinations get a caption.
    const KeyFamily shown = keys == KeyFamily::any ? KeyFamily::apple : keys;
    QStringList out;
    for (const QKeyCombination &key : keysOf(command, keys, desktop))
        out << describeShortcut(key, shown, wordsFrom(words));
    return out;
}

QVariantList KeyCommands::dialogRows(const QString &family, bool desktop, bool storeModeOffered,
                                     const QVariantMap &words)
{
    QVariantList rows;
    auto add = [&](const QString &name, const QString &label, bool screen) {
        const QStringList caps = captions(name, family, desktop, words);
        // A command without keys gets no row, such as home on a desktop or fullScreen in the
        // Command family.
        if (caps.isEmpty())
            return;
        rows.append(QVariantMap{{QStringLiteral("name"), name},
                                {QStringLiteral("labelKey"), label},
                                {QStringLiteral("captions"), caps},
                                {QStringLiteral("screen"), screen}});
    };
    for (const AppCommandInfo &info : appCommands()) {
        // storeMode is listed only when it is offered; the other commands appear whether or not
        // they are enabled at the moment.
        if (info.command != AppCommand::storeMode || storeModeOffered)
            add(info.name, info.labelKey, false);
    }
    // Screen commands follow the application commands, and their screen flag lets the reader of
    // the rows tell them apart.
    for (const ScreenCommandInfo &info : screenCommands())
        add(info.name, info.labelKey, true);
    return rows;
}

bool KeyCommands::enabled(const QString &command, const QVariantMap &context)
{
    // Screen command names are not accepted here and give false; screenCommandReachesScreen()
    // answers for those.
    const auto app = commandNamed(command);
    if (!app)
        return false;
    // A key missing from the map counts as false unless the call names another fallback.
    auto flag = [&](const char *key, bool fallback = false) {
        return context.value(QString::fromLatin1(key), fallback).toBool();
    };
    CommandContext ctx;
    ctx.modalOpen = flag("modalOpen");
    ctx.editingText = flag("editingText");
    ctx.fromMouse = flag("fromMouse");
    ctx.canPop = flag("canPop");
    ctx.helpOpen = flag("helpOpen");
    ctx.syncConfigured = flag("syncConfigured");
    ctx.storeModeOffered = flag("storeModeOffered");
    // Missing means available, matching the default in CommandContext, so a caller has to state
    // that full screen is impossible.
    ctx.fullScreenAvailable = flag("fullScreenAvailable", true);
    return commandEnabled(*app, ctx);
}

bool KeyCommands::screenCommandReachesScreen(const QString &command, bool editingText)
{
    const auto screen = screenCommandNamed(command);
    // The namespace is spelled out because the plain name would find this member function instead
    // of the rule.
    return screen && quorvale::screenCommandReachesScreen(*screen, editingText);
}

} // namespace quorvale
