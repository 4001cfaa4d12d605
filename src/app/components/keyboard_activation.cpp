/*
 * Turns Return and Enter into Space for a focused button through one event filter on the
 * application object. The filter acts at the window, before the key reaches the item.
 */
#include "app/components/keyboard_activation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace quorvale {

void KeyboardActivation::install()
{
    static KeyboardActivation *installed = nullptr;
    // A call made before the application object exists leaves the pointer null, so a later one can
    // still install.
    if (installed || !QCoreApplication::instance())
        return;
    installed = new KeyboardActivation(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

bool KeyboardActivation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (!window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad's Enter carries `KeypadModifier`, so that one is ignored; Ctrl+Return still
    // passes through.
    const bool activates = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QQuickItem *focused = window->activeFocusItem();
    if (!activates || !focused || !focused->isEnabled() || !focused->inherits("QQuickAbstractButton"))
        return false;
    // Press and release are both translated, since a button clicks on release.
    QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
    QCoreApplication::sendEvent(focused, &space);
    return true;
}

} // namespace quorvale
