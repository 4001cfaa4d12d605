/*
 * Shows move messages on a window's content item instead of the item that was passed in, and drops
 * them once that content item is gone.
 */
#include "features/shelves/window_move_messages.h"

#include "app/components/messages.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <QQuickWindow>

namespace quorvale {

// An item that is not in a window is kept itself, and a null context leaves the pointer null, so
// each message is then skipped.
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
    if (_windowItem)
        Messages::instance()->show(_windowItem,
                                   {{QStringLiteral("text"), text},
                                    {QStringLiteral("actionLabel"), currentL10n().commonUndo()},
                                    {QStringLiteral("durationMs"), 10000}},
                                   std::move(undo));
}

void WindowMoveMessages::showError(const QString &text)
{
    if (_windowItem)
        Messages::instance()->showMessage(_windowItem, text, true);
}

} // namespace quorvale
