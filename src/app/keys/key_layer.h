#pragma once

#include <QJSValue>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>


namespace quorvale {

// What the QML keyboard layer asks of the view tree. `revision` changes whenever a screen's key
// handlers or their visibility change, so bindings that read it follow those changes.
class KeyLayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    static KeyLayer *instance();
    static KeyLayer *create(QQmlEngine *, QJSEngine *);
    static void bump();

    int revision() const { return _revision; }

    Q_INVOKABLE static bool editingText(QQuickItem *focusItem);
    Q_INVOKABLE static bool inPopup(QQuickItem *item);
    Q_INVOKABLE static bool popupOpen(QQuickWindow *window);
    Q_INVOKABLE static bool hasScreenHandler(const QString &command);
    Q_INVOKABLE static bool runScreenHandler(const QString &command);
    // Sends a text-editing request ("undo", "redo", "cut", "copy", "paste", "selectAll") to the
    // focused element; nothing without one.
    Q_INVOKABLE static bool sendTextAction(QQuickItem *focusItem, const QString &action);
    // Leaves the in-window menu bar with no menu open after one closed. A menu closed with Escape
    // while the pointer rests on its title leaves the bar believing it open, and the next click on
    // a title then only closes it again. An Up key to the bar ends that state and does nothing
    // otherwise; the keyboard focus stays where it was. Call it only while none of its menus shows.
    Q_INVOKABLE static void settleMenuBar(QQuickItem *bar);

signals:
    void revisionChanged();

private:
    // Only through instance(): QML would build a second object through a public constructor.
    explicit KeyLayer(QObject *parent = nullptr) : QObject(parent) {}
    int _revision = 0;
};

} // namespace quorvale
