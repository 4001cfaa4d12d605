#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

class SaleExportModel;

// The sale panel's exports: the list saved as CSV or PDF through the save dialog, the contact line
// kept for next time. Messages appear in the window of the item given.
class SaleOutputModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the sale panel's model")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit SaleOutputModel(SaleExportModel &panel);

    bool busy() const { return _busy; }

    Q_INVOKABLE void exportCsv(QQuickItem *context);
    Q_INVOKABLE void exportPdf(QQuickItem *context);

signals:
    void changed();
    // An export saved its file.
    void saved();

private:
    void start(QQuickItem *context, bool pdf);
    QCoro::Task<void> save(QPointer<QQuickItem> context, bool pdf);
    void setBusy(bool busy);

    SaleExportModel &_panel;
    bool _busy = false;
};

} // namespace quorvale
