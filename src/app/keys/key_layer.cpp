/*
 * Answers the QML keyboard layer's questions by passing them to ScreenVisibility and ScreenKeys,
 * and acts on the focused item or the menu bar for it. ScreenKeys calls bump() when its handlers,
 * visibility or registrations change.
 */
#include "app/keys/key_layer.h"

#include "app/keys/screen_keys.h"
#include "app/keys/screen_visibility.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

namespace quorvale {

KeyLayer *KeyLayer::instance()
{
    // The object is never deleted, so bump() still finds it when a ScreenKeys item is destroyed
    // late.
    static KeyLayer *layer = new KeyLayer;
    return layer;
}

KeyLayer *KeyLayer::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would delete the singleton along with itself, while instance()
    // would go on returning it.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

void KeyLayer::bump()
{
    KeyLayer *layer = instance();
    ++layer->_revision;
    emit layer->revisionChanged();
}

bool KeyLayer::editingText(QQuickItem *focusItem)
{
    return ScreenVisibility::isEditingText(focusItem);
}

bool KeyLayer::inPopup(QQuickItem *item)
{
    return ScreenVisibility::inPopup(item);
}

bool KeyLayer::popupOpen(QQuickWindow *window)
{
    return ScreenVisibility::popupOpen(window);
}

bool KeyLayer::hasScreenHandler(const QString &command)
{
    return ScreenKeys::screenKeyHandler(command).isCallable();
}

bool KeyLayer::runScreenHandler(const QString &command)
{
    QJSValue handler = ScreenKeys::screenKeyHandler(command);
    if (!handler.isCallable())
        return false;
    handler.call();
    return true;
}

bool KeyLayer::sendTextAction(QQuickItem *focusItem, const QString &action)
{
    if (!focusItem)
        return false;
    // Looks the method up by name, so the result is false when the item has none of that name
    // callable without arguments.
    return QMetaObject::invokeMethod(focusItem, action.toLatin1().constData());
}

void KeyLayer::settleMenuBar(QQuickItem *bar)
{
    QQuickWindow *window = bar ? bar->window() : nullptr;
    if (!window)
        return;
    // A QPointer, because handling the key event could destroy the focused item.
    const QPointer<QQuickItem> focused = window->activeFocusItem();
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &up);
    if (focused && window->activeFocusItem() != focused)
        focused->forceActiveFocus();
}

} // namespace quorvale
