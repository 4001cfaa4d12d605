#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

namespace quorvale {

// Finds the QML file of a screen named in the route table. A screen registers by being a file
// named after it anywhere in the module ("features/shelves/ShelvesScreen.qml"); `add` sets one
// explicitly (tests, or a screen under another name). Unknown screens get the placeholder page.
class ScreenRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QUrl urlFor(const QString &screen);
    Q_INVOKABLE static void add(const QString &screen, const QUrl &url);
    Q_INVOKABLE static void remove(const QString &screen);
};

} // namespace quorvale
