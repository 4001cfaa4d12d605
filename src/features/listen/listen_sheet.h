#pragma once

#include "services/listen/listen_models.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace quorvale {

// Opens the listen sheet for the query as a modal bottom sheet above the context's window; the
// task completes when the sheet has been closed (by its close button, Escape, a click beside it
// or a drag downwards). Closing stops whatever the sheet played.
QCoro::Task<void> showListenSheet(QQuickItem *context, ListenQuery query);

// The listen sheet for QML:
//     Listen.showListenSheet(this, query)
// with a `listenQuery` (or a catalogue hit's {artist, title, barcode}) gives the sheet (a Popup; its signal `closed` tells when it is gone), or null without a window.
class ListenSheetsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Listen)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QObject *showListenSheet(QQuickItem *context, const QVariant &query);
};

} // namespace quorvale
