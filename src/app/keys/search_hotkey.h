#pragma once

#include <QJSValue>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>

namespace quorvale {

// Marks a search field for the Find key; the optional reveal function makes a hidden field appear.
class SearchHotkeyTarget : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QJSValue reveal READ reveal WRITE setReveal NOTIFY revealChanged)
public:
    explicit SearchHotkeyTarget(QQuickItem *parent = nullptr);
    ~SearchHotkeyTarget() override;
    QJSValue reveal() const { return _reveal; }
    void setReveal(const QJSValue &reveal)
    {
        _reveal = reveal;
        emit revealChanged();
    }

signals:
    void revealChanged();

protected:
    void componentComplete() override;

private:
    QJSValue _reveal;
};

// The Find key: Ctrl+F (by family) focuses the search field of the visible screen, or runs the
// fallback navigation and focuses the field of the page it opens once that page is built.
class SearchHotkey : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool installed READ installed NOTIFY installedChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
public:
    static SearchHotkey *instance();
    static SearchHotkey *create(QQmlEngine *, QJSEngine *);

    bool installed() const { return _installed; }
    bool pending() const { return _pending; }

    // family: "apple", "pc" or "any".
    Q_INVOKABLE void install(const QJSValue &fallback, const QString &family);
    Q_INVOKABLE void uninstall();
    Q_INVOKABLE bool trigger();
    Q_INVOKABLE bool activate(bool reveal = true);

    void targetRemoved(SearchHotkeyTarget *target);
    void addTarget(SearchHotkeyTarget *target);
    bool matches(const QKeyEvent &event) const;

signals:
    void installedChanged();
    void pendingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void setPending(bool pending);
    void afterNextFrame(std::function<void()> action);

    bool _installed = false;
    bool _pending = false;
    QString _family = QStringLiteral("any");
    QJSValue _fallback;
    QList<QPointer<SearchHotkeyTarget>> _targets;
};

} // namespace quorvale
