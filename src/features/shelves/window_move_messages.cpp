#include "features/shelves/window_move_messages.h"

#include "app/components/messages.h"

#include <QQuickWindow>

namespace quorvale {

WindowMoveMessages::WindowMoveMessages(QQuickItem *context)
    : _windowItem(context && context->window() ? context->window()->contentItem() : context)
{
}

void WindowMoveMessages::show(const QString &text)
{
    if (_windowItem)
        Messages::instance()->showMessage(_windowItem, text);
}

void WindowMoveMessages::showWithUndo(const QString &text, std::function<void()> undo)
{
    // The window's snack bar takes no action yet: the message is shown without its Undo.
    Q_UNUSED(undo)
    show(text);
}

void WindowMoveMessages::showError(const QString &text)
{
    if (_windowItem)
        Messages::instance()->showMessage(_windowItem, text, true);
}

} // namespace quorvale
