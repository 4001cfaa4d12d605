#pragma once

class QQuickItem;
class QQuickWindow;

namespace quorvale {

// Questions the keyboard layer asks about the view tree: is a screen the one the user sees, is the
// focus inside a popup (dialog, menu, sheet), is the user typing in a text field.
namespace ScreenVisibility {

bool inPopup(const QQuickItem *item);
bool popupOpen(const QQuickWindow *window);
// Shown, in a window, and not covered by a popup it is not part of.
bool isVisibleScreen(const QQuickItem *item);
// The item (usually the window's active focus item) lies inside an editable text field.
bool isEditingText(const QQuickItem *item);
// First editable text field inside the item, depth first.
QQuickItem *firstTextField(QQuickItem *item);

} // namespace ScreenVisibility
} // namespace quorvale
