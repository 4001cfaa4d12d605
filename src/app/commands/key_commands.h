#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace quorvale {

// The command and key tables as QML sees them: key sequences to bind, the rows of the shortcuts
// dialog, and the enabling rules. Families are named "apple", "pc" and "any".
class KeyCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Names of the commands the key layer binds (every command but find, which the Find key serves).
    Q_INVOKABLE static QStringList boundCommands();
    Q_INVOKABLE static QString labelKey(const QString &command);
    // Portable key sequences ("Ctrl+,", "Alt+Left") for a command or a screen command, as the list
    // type Shortcut.sequences takes.
    Q_INVOKABLE static QVariantList sequences(const QString &command, const QString &family, bool desktop);
    // Shown texts of the keys; words holds the modifier names "ctrl", "alt", "shift".
    Q_INVOKABLE static QStringList captions(const QString &command, const QString &family, bool desktop,
                                            const QVariantMap &words);
    // Rows of the shortcuts dialog: {name, labelKey, captions}; app commands first, then the
    // screen commands in the section "In lists and forms" (flag "screen").
    Q_INVOKABLE static QVariantList dialogRows(const QString &family, bool desktop, bool storeModeOffered,
                                               const QVariantMap &words);
    // context: modalOpen, editingText, fromMouse, canPop, helpOpen, syncConfigured, storeModeOffered,
    // fullScreenAvailable.
    Q_INVOKABLE static bool enabled(const QString &command, const QVariantMap &context);
    Q_INVOKABLE static bool screenCommandReachesScreen(const QString &command, bool editingText);
};

} // namespace quorvale
