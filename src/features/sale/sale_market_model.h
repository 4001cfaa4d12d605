#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

class SaleExportModel;

// The sale panel's market values: how many items lack one, whether a market source is there to
// fetch them, and the fetch with its progress. Messages appear in the window of the item given.
class SaleMarketModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the sale panel's model")
    // Items without a market value.
    Q_PROPERTY(int missing READ missing NOTIFY changed)
    // Whether a market source is there to fetch them.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool fetching READ fetching NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)

public:
    explicit SaleMarketModel(SaleExportModel &panel);

    int missing() const;
    bool available() const;
    bool fetching() const { return _total.has_value(); }
    int done() const { return _done; }
    int total() const { return _total.value_or(0); }

    Q_INVOKABLE void fetch(QQuickItem *context);

signals:
    void changed();

private:
    QCoro::Task<void> run(QPointer<QQuickItem> context);

    SaleExportModel &_panel;
    std::optional<int> _total;
    int _done = 0;
};

} // namespace quorvale
