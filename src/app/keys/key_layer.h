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

signals:
    void revisionChanged();

private:
    using QObject::QObject;
    int _revision = 0;
};

} // namespace quorvale
