#pragma once

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvale {

// Operations one area offers the others under a name, for areas built apart: the sale export
// offers "showSaleExport" (context, edition ids), the location editor "showLocationEditor"
// (context, options, done). A control that leads to one is shown only while it is offered.
// QML:  EntryPoints.offer("showSaleExport", (context, ids) => ...)
//       visible: EntryPoints.revision >= 0 && EntryPoints.has("showSaleExport")
//       EntryPoints.handler("showSaleExport")(screen, ids)
class EntryPoints : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    static EntryPoints *instance();
    static EntryPoints *create(QQmlEngine *, QJSEngine *);

    int revision() const { return _revision; }

    // A function that is not callable withdraws the name.
    Q_INVOKABLE void offer(const QString &name, const QJSValue &handler);
    Q_INVOKABLE void withdraw(const QString &name);
    Q_INVOKABLE bool has(const QString &name) const;
    // The offered function; undefined when the name is not offered.
    Q_INVOKABLE QJSValue handler(const QString &name) const;

signals:
    void revisionChanged();

private:
    explicit EntryPoints(QObject *parent = nullptr) : QObject(parent) {}

    QHash<QString, QJSValue> _handlers;
    int _revision = 0;
};

} // namespace quorvale
