/*
 * Finds which screen answers a keyboard command. Items register when their component completes,
 * and screenKeyHandler() searches them from the newest to the oldest. Changes that could alter the
 * answer also bump KeyLayer, so that bindings on its revision ask again.
 */
#include "app/keys/screen_keys.h"

#include "app/keys/key_layer.h"
#include "app/keys/screen_visibility.h"

#include <QPointer>

namespace quorvale {
namespace {

QList<QPointer<ScreenKeys>> &targets()
{
    static QList<QPointer<ScreenKeys>> list;
    return list;
}

} // namespace

ScreenKeys::ScreenKeys(QQuickItem *parent) : QQuickItem(parent)
{
    // Whether a key reaches a screen depends on the handlers and on what is shown.
    connect(this, &ScreenKeys::handlersChanged, &KeyLayer::bump);
    connect(this, &QQuickItem::visibleChanged, &KeyLayer::bump);
}

ScreenKeys::~ScreenKeys()
{
    // The item leaves the list before the bump, so bindings that run again because of it cannot
    // find a screen being destroyed.
    targets().removeAll(this);
    KeyLayer::bump();
}

void ScreenKeys::componentComplete()
{
    QQuickItem::componentComplete();
    targets().append(this);
    KeyLayer::bump();
}

QJSValue ScreenKeys::handlerFor(const QString &command) const
{
    const QJSValue handler = command == QLatin1String("selectAll") ? _selectAll
                             : command == QLatin1String("save")    ? _save
                             : command == QLatin1String("escape")  ? _escape
                             : command == QLatin1String("back")    ? _back
                                                                   : QJSValue();
    // A null handler and an unknown command both come back as undefined, so callers need only test
    // isCallable().
    return handler.isCallable() ? handler : QJSValue();
}

QJSValue ScreenKeys::screenKeyHandler(const QString &command)
{
    const auto &list = targets();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (!*it || !ScreenVisibility::isVisibleScreen(*it))
            continue;
        // A visible screen without this handler does not end the search: a dialog that sets only
        // `escape` leaves `save` to a visible page registered earlier.
        const QJSValue handler = (*it)->handlerFor(command);
        if (handler.isCallable())
            return handler;
    }
    return {};
}

} // namespace quorvale
