/*
 * Turns a key combination into the text a user reads. The pc family gets words joined by plus
 * signs, the other families a run of modifier symbols set directly before the key. Both styles
 * share one key naming, so arrows and Esc look the same in each.
 */
#include "app/commands/shortcut_text.h"

#include <QKeySequence>

namespace quorvale {
namespace {

QString keyName(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Left:
        return QStringLiteral("←");
    case Qt::Key_Right:
        return QStringLiteral("→");
    case Qt::Key_Escape:
        return QStringLiteral("Esc");
    default:
        return QKeySequence(key).toString(QKeySequence::PortableText).toUpper();
    }
}

} // namespace

QString describeShortcut(QKeyCombination key, KeyFamily family, const ModifierWords &words)
{
    const Qt::KeyboardModifiers mods = key.keyboardModifiers();
    if (family == KeyFamily::pc) {
        QStringList parts;
        if (mods & Qt::ControlModifier)
            parts << words.ctrl;
        if (mods & Qt::AltModifier)
            parts << words.alt;
        if (mods & Qt::ShiftModifier)
            parts << words.shift;
        if (mods & Qt::MetaModifier)
            parts << QStringLiteral("Win");
        parts << keyName(key.key());
        return parts.join(QLatin1Char('+'));
    }
    // A question mark is typed as Shift and slash on many layouts, so the character stands for
    // both keys: Meta+Shift+/ becomes "⌘?" and not "⇧⌘/". With Control or Alt held as well, the
    // symbols are written out one by one below.
    if (key.key() == Qt::Key_Slash && (mods & Qt::ShiftModifier) && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
        return (mods & Qt::MetaModifier) ? QStringLiteral("⌘?") : QStringLiteral("?");
    QString text;
    // The order Control, Option, Shift, Command is the one macOS menus use.
    if (mods & Qt::ControlModifier)
        text += QStringLiteral("⌃");
    if (mods & Qt::AltModifier)
        text += QStringLiteral("⌥");
    if (mods & Qt::ShiftModifier)
        text += QStringLiteral("⇧");
    if (mods & Qt::MetaModifier)
        text += QStringLiteral("⌘");
    return text + keyName(key.key());
}

} // namespace quorvale
