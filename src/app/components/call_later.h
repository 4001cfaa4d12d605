#pragma once

#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quorvale {

// `Later.call(fn)`: Qt.callLater with a declared signature. In this Qt version the linter sees
// Qt.callLater as a plain value and cannot check the call; this passes straight through to it, so
// the function runs once when the event loop next runs, however often it was asked for before.
class CallLaterQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Later)
    QML_SINGLETON

public:
    explicit CallLaterQml(QJSEngine *engine, QObject *parent = nullptr);
    static CallLaterQml *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    Q_INVOKABLE void call(const QJSValue &function) const;

private:
    QJSEngine *m_engine;
};

} // namespace quorvale
