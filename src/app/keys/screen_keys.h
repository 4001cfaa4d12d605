#pragma once

#include <QJSValue>
#include <QQuickItem>

namespace quorvale {

// Placed on a screen (or a dialog) that answers select all, save or escape itself, or that keeps
// the back action from leaving it (`back`, set only while it refuses to be left). Each handler is
// a function, or null while the screen has nothing to do for that key. The keyboard layer asks the
// visible screen that registered last.
class ScreenKeys : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QJSValue selectAll READ selectAll WRITE setSelectAll NOTIFY handlersChanged)
    Q_PROPERTY(QJSValue save READ save WRITE setSave NOTIFY handlersChanged)
    Q_PROPERTY(QJSValue escape READ escape WRITE setEscape NOTIFY handlersChanged)
    Q_PROPERTY(QJSValue back READ back WRITE setBack NOTIFY handlersChanged)
public:
    explicit ScreenKeys(QQuickItem *parent = nullptr);
    ~ScreenKeys() override;

    QJSValue selectAll() const { return _selectAll; }
    QJSValue save() const { return _save; }
    QJSValue escape() const { return _escape; }
    QJSValue back() const { return _back; }
    void setSelectAll(const QJSValue &handler) { setHandler(_selectAll, handler); }
    void setSave(const QJSValue &handler) { setHandler(_save, handler); }
    void setEscape(const QJSValue &handler) { setHandler(_escape, handler); }
    void setBack(const QJSValue &handler) { setHandler(_back, handler); }

    QJSValue handlerFor(const QString &command) const;

    // The handler of the visible screen that registered last and answers the command.
    static QJSValue screenKeyHandler(const QString &command);

signals:
    void handlersChanged();

protected:
    void componentComplete() override;

private:
    void setHandler(QJSValue &slot, const QJSValue &handler)
    {
        slot = handler;
        emit handlersChanged();
    }

    QJSValue _selectAll;
    QJSValue _save;
    QJSValue _escape;
    QJSValue _back;
};

} // namespace quorvale
