#pragma once

#include "features/shelves/copy_moves.h"

#include <QPointer>
#include <QQuickItem>

namespace quorvale {

// Move messages in the snack bar of a window, which outlives the screen that moved the copies, so
// their Undo still works after the screen has closed.
class WindowMoveMessages : public MoveMessages {
public:
    // The window of `context` at the time of the call.
    explicit WindowMoveMessages(QQuickItem *context);

    void show(const QString &text) override;
    void showWithUndo(const QString &text, std::function<void()> undo) override;
    void showError(const QString &text) override;

private:
    QPointer<QQuickItem> _windowItem;
};

} // namespace quorvale
