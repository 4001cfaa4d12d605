/*
 * Answers questions about the Qt Quick item tree by walking it: upwards through parentItem() for
 * what an item lies in, downwards through childItems() for what it holds. Types are matched by
 * class name through inherits(), which needs no private Qt headers and takes in subclasses. No
 * result is kept, so each answer holds for the tree as it is at the call.
 */
#include "app/keys/screen_visibility.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace quorvale::ScreenVisibility {
namespace {

bool isTextField(const QQuickItem *item)
{
    if (!item->inherits("QQuickTextInput") && !item->inherits("QQuickTextEdit"))
        return false;
    return !item->property("readOnly").toBool();
}

} // namespace

bool inPopup(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem"))
            return true;
    }
    return false;
}

bool popupOpen(const QQuickWindow *window)
{
    if (!window)
        return false;
    for (const QQuickItem *layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (const QQuickItem *child : layer->childItems()) {
            if (child->inherits("QQuickPopupItem") && child->isVisible())
                return true;
        }
    }
    return false;
}

bool isVisibleScreen(const QQuickItem *item)
{
    if (!item || !item->window() || !item->isVisible())
        return false;
    // With a dialog open, an item of the page behind it gives false and an item inside the dialog
    // gives true.
    return inPopup(item) || !popupOpen(item->window());
}

bool isEditingText(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (isTextField(item))
            return true;
    }
    return false;
}

QQuickItem *firstTextField(QQuickItem *item)
{
    if (!item)
        return nullptr;
    // The item itself is tested before its children, so a field passed in directly is its own
    // answer.
    if (isTextField(item) && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = firstTextField(child))
            return found;
    }
    return nullptr;
}

} // namespace quorvale::ScreenVisibility
