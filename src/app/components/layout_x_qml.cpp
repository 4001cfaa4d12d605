/*
 * Tracks the window of the object it is attached to and passes its width to the breakpoints. One
 * signal, `changed`, covers a new window and a new width alike.
 */
#include "app/components/layout_x_qml.h"

#include "app/components/layout_x.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace quorvale {

LayoutXAttached::LayoutXAttached(QObject *parent) : QObject(parent)
{
    if (auto *item = qobject_cast<QQuickItem *>(parent)) {
        connect(item, &QQuickItem::windowChanged, this, &LayoutXAttached::follow);
        // `windowChanged` reports later moves only, so a window already present is taken here.
        follow(item->window());
    } else if (auto *window = qobject_cast<QQuickWindow *>(parent)) {
        follow(window);
    }
}

void LayoutXAttached::follow(QQuickWindow *window)
{
    // Otherwise the window left behind would keep triggering `changed`.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWindow::widthChanged, this, &LayoutXAttached::changed);
    emit changed();
}

double LayoutXAttached::width() const
{
    // Without a window the width is 0, which means not wide and a padding of 16.
    return m_window ? m_window->width() : 0;
}

bool LayoutXAttached::isWide() const
{
    return LayoutX::isWide(width());
}

double LayoutXAttached::pagePadding() const
{
    return LayoutX::pagePadding(width());
}

} // namespace quorvale
