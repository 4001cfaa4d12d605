#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace quorvale {

// `LayoutX.width`, `LayoutX.isWide` and `LayoutX.pagePadding` on any item: the breakpoints of the
// window the item is shown in, following its width.
class LayoutXAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double width READ width NOTIFY changed)
    Q_PROPERTY(bool isWide READ isWide NOTIFY changed)
    Q_PROPERTY(double pagePadding READ pagePadding NOTIFY changed)

public:
    explicit LayoutXAttached(QObject *parent);

    double width() const;
    bool isWide() const;
    double pagePadding() const;

signals:
    void changed();

private:
    void follow(QQuickWindow *window);

    QPointer<QQuickWindow> m_window;
};

class LayoutXQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LayoutX)
    QML_UNCREATABLE("LayoutX is an attached property")
    // Qualified so the type description names the attached type the tools can find.
    QML_ATTACHED(quorvale::LayoutXAttached)

public:
    static LayoutXAttached *qmlAttachedProperties(QObject *object) { return new LayoutXAttached(object); }
};

} // namespace quorvale
