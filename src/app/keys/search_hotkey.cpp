/*
 * Brings the keyboard focus to a search field when the Find key is pressed. Targets register once
 * QML has completed them and leave in their destructor; an application-wide event filter
 * recognises the key and calls trigger(), which tries activate() on the targets and then the
 * fallback function. When the field does not exist or show yet, _pending bridges the gap: a queued
 * call, or the next target to register, runs activate() again, and a field that gets the focus
 * clears it.
 */
#include "app/keys/search_hotkey.h"

#include "app/keys/screen_visibility.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

namespace quorvale {

SearchHotkeyTarget::SearchHotkeyTarget(QQuickItem *parent) : QQuickItem(parent) {}

SearchHotkeyTarget::~SearchHotkeyTarget()
{
    // The list's QPointers still hold this address here, because the base destructors clear them
    // later, so removeAll() can find the entry.
    SearchHotkey::instance()->targetRemoved(this);
}

void SearchHotkeyTarget::componentComplete()
{
    QQuickItem::componentComplete();
    SearchHotkey::instance()->addTarget(this);
}

SearchHotkey *SearchHotkey::instance()
{
    static SearchHotkey *hotkey = new SearchHotkey;
    return hotkey;
}

SearchHotkey *SearchHotkey::create(QQmlEngine *, QJSEngine *)
{
    // The instance is shared with C++ and never deleted, so the QML engine must not take ownership
    // of it.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

void SearchHotkey::install(const QJSValue &fallback, const QString &family)
{
    _fallback = fallback;
    _family = family;
    // Repeated calls replace the fallback and the family but add the filter once.
    if (!_installed) {
        qApp->installEventFilter(this);
        _installed = true;
        emit installedChanged();
    }
}

void SearchHotkey::uninstall()
{
    if (_installed) {
        qApp->removeEventFilter(this);
        _installed = false;
        emit installedChanged();
    }
    _fallback = QJSValue();
    setPending(false);
}

void SearchHotkey::setPending(bool pending)
{
    if (_pending == pending)
        return;
    _pending = pending;
    emit pendingChanged();
}

void SearchHotkey::afterNextFrame(std::function<void()> action)
{
    QTimer::singleShot(0, this, std::move(action));
}

void SearchHotkey::addTarget(SearchHotkeyTarget *target)
{
    _targets.append(target);
    // A page opened by the fallback gets the focus once its field exists.
    if (_pending) {
        // The flag is tested again when the call runs, since an earlier queued call may have
        // focused a field by then.
        afterNextFrame([this] {
            if (_pending)
                activate();
        });
    }
}

void SearchHotkey::targetRemoved(SearchHotkeyTarget *target)
{
    _targets.removeAll(target);
}

bool SearchHotkey::matches(const QKeyEvent &event) const
{
    if (event.key() != Qt::Key_F)
        return false;
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & (Qt::AltModifier | Qt::ShiftModifier))
        return false;
    const bool command = mods & Qt::MetaModifier;
    const bool control = mods & Qt::ControlModifier;
    // Equal means both keys or neither, and both cases are refused. With family "pc", Ctrl+F
    // matches and Meta+F does not; "any" takes either.
    if (command == control)
        return false;
    return command ? _family != QLatin1String("pc") : _family != QLatin1String("apple");
}

bool SearchHotkey::eventFilter(QObject *watched, QEvent *event)
{
    // Only the window sees the event first; items get it again from the window.
    if (event->type() == QEvent::KeyPress && qobject_cast<QQuickWindow *>(watched)
        && matches(*static_cast<QKeyEvent *>(event))) {
        return trigger();
    }
    return QObject::eventFilter(watched, event);
}

bool SearchHotkey::trigger()
{
    if (activate())
        return true;
    auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
    // While the focus is in a popup the fallback must not navigate the page behind it; false lets
    // the key go on to the window.
    if (window && ScreenVisibility::inPopup(window->activeFocusItem()))
        return false;
    if (!_fallback.isCallable())
        return false;
    // Set before the call, because the fallback may build its page at once and addTarget() looks
    // at the flag.
    setPending(true);
    _fallback.call();
    afterNextFrame([this] {
        if (_pending)
            activate();
    });
    return true;
}

bool SearchHotkey::activate(bool reveal)
{
    // Newest target first, so a page opened later wins over an older one that is still visible.
    for (auto it = _targets.crbegin(); it != _targets.crend(); ++it) {
        SearchHotkeyTarget *target = *it;
        if (!target || !ScreenVisibility::isVisibleScreen(target))
            continue;
        if (QQuickItem *field = ScreenVisibility::firstTextField(target)) {
            field->forceActiveFocus(Qt::ShortcutFocusReason);
            QMetaObject::invokeMethod(field, "selectAll");
            setPending(false);
            return true;
        }
        QJSValue revealer = target->reveal();
        if (revealer.isCallable() && reveal) {
            revealer.call();
            setPending(true);
            // The second pass runs with reveal off, so a function that brings up no field is not
            // called over and over.
            afterNextFrame([this] {
                if (_pending)
                    activate(false);
            });
            return true;
        }
    }
    return false;
}

} // namespace quorvale
