/*
 * Forwards a function to the callLater of the engine this object was created for, looked up on the
 * global object at each call.
 */
#include "app/components/call_later.h"

#include <QJSEngine>

namespace quorvale {

CallLaterQml::CallLaterQml(QJSEngine *engine, QObject *parent) : QObject(parent), m_engine(engine) {}

CallLaterQml *CallLaterQml::create(QQmlEngine *, QJSEngine *jsEngine)
{
    return new CallLaterQml(jsEngine);
}

void CallLaterQml::call(const QJSValue &function) const
{
    QJSValue qt = m_engine->globalObject().property(QStringLiteral("Qt"));
    // Qt is passed as the this object, as in a direct Qt.callLater(fn).
    qt.property(QStringLiteral("callLater")).callWithInstance(qt, {function});
}

} // namespace quorvale
