/*
 * Creates the listen sheet from its QML component and opens it over the window of a given item.
 * C++ callers get a task that lasts as long as the sheet, QML callers the sheet itself; both go
 * through openSheet(), which also arranges for the sheet to delete itself once closed.
 */
#include "features/listen/listen_sheet.h"

#include "features/listen/listen_query_qml.h"

#include <QCoroSignal>
#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtDebug>

namespace quorvale {
namespace {

const QUrl sheetComponent(QStringLiteral("qrc:/Quorvale/features/listen/ListenSheetPopup.qml"));

// The sheet lives in the window's overlay, above every page and bar, until it is closed.
QObject *openSheet(QQuickItem *context, const ListenQuery &query)
{
    QQuickWindow *window = context ? context->window() : nullptr;
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!window || !engine)
        return nullptr;
    QQmlComponent component(engine, sheetComponent);
    QObject *sheet = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(window->contentItem())},
         {QStringLiteral("query"), QVariant::fromValue(ListenQueryValue::of(query))}},
        engine->rootContext());
    if (!sheet) {
        qWarning() << "listen sheet:" << component.errorString();
        return nullptr;
    }
    // Without this the JavaScript engine could collect the sheet once QML drops the returned
    // reference. The parent set next deletes it with the window's content at the latest.
    QJSEngine::setObjectOwnership(sheet, QJSEngine::CppOwnership);
    sheet->setParent(window->contentItem());
    // Connected by name, since the sheet is known here only as a QObject.
    QObject::connect(sheet, SIGNAL(closed()), sheet, SLOT(deleteLater()));
    QMetaObject::invokeMethod(sheet, "open");
    return sheet;
}

} // namespace

QCoro::Task<void> showListenSheet(QQuickItem *context, ListenQuery query)
{
    // A sheet that could not be opened leaves this null and the task completes at once. Otherwise
    // it waits for the destruction that follows closing, not for the closed signal.
    QPointer<QObject> sheet = openSheet(context, query);
    if (sheet)
        co_await qCoro(sheet.data(), &QObject::destroyed);
}

QObject *ListenSheetsQml::showListenSheet(QQuickItem *context, const QVariant &query)
{
    // A catalogue hit's tile still carries its query as a plain object.
    if (query.metaType() == QMetaType::fromType<ListenQueryValue>())
        return openSheet(context, query.value<ListenQueryValue>().query());
    // A value that does not convert to a map gives a query with empty fields.
    return openSheet(context, listenQueryFromMap(query.toMap()));
}

} // namespace quorvale
