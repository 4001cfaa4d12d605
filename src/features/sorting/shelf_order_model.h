#pragma once

#include "app/components/record_list_model.h"
#include "app/providers/collection_providers.h"
#include "app/providers/shelf_providers.h"
#include "data/repositories/sort_step.h"
#include "features/shelves/shelf_screen_base.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

class CompartmentPositions;

// The label of a criterion of the custom compartment order.
QString sortCriterionLabel(SortCriterion criterion);

// The settings section on the order inside compartments: the four orders, the custom criteria and
// the recalculation of all positions. It always shows the stored values; every change runs through
// one action at a time, and requests while one runs are ignored.
class ShelfOrderModel : public quorvale::ShelfScreenBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString order READ order NOTIFY changed)
    // The orders in display order: value (the id), label.
    Q_PROPERTY(quorvale::RecordListModel *orders READ orders CONSTANT)
    // The custom order's steps: criterion (the id), label, descending.
    Q_PROPERTY(quorvale::RecordListModel *criteria READ criteria CONSTANT)
    // The criteria not in the list, in their own order: criterion (the id), label.
    Q_PROPERTY(quorvale::RecordListModel *missing READ missing CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    // An action on the numbering; a count is reported to the user.
    using Action = std::function<QCoro::Task<std::optional<int>>(std::shared_ptr<CompartmentPositions>)>;

    explicit ShelfOrderModel(QObject *parent = nullptr);
    ~ShelfOrderModel() override;

    QString order() const;
    RecordListModel *orders() const { return _orders; }
    RecordListModel *criteria() const { return _criteriaRows; }
    RecordListModel *missing() const { return _missing; }
    bool busy() const { return _busy; }

    QList<SortStep> steps() const;

    Q_INVOKABLE void chooseOrder(const QString &order);
    // A row dragged from one index to another, counted without the moved row.
    Q_INVOKABLE void moveCriterion(int from, int to);
    Q_INVOKABLE void toggleDirection(const QString &criterion);
    Q_INVOKABLE void removeCriterion(const QString &criterion);
    Q_INVOKABLE void addCriterion(const QString &criterion);
    Q_INVOKABLE void recalculate();

    // Runs the action unless one is running.
    void run(Action action);

signals:
    void message(const QString &text);
    void failed(const QString &text);

protected:
    void bind(Providers *providers) override;

private:
    void refreshRows();
    // The place of the criterion among the steps, or -1.
    int stepIndex(const QList<SortStep> &steps, const QString &criterion) const;
    void store(QList<SortStep> steps);
    QCoro::Task<void> runAction(Action action);

    std::shared_ptr<CompartmentPositions> _positions;
    std::shared_ptr<CompartmentOrderStream> _order;
    std::shared_ptr<CompartmentCriteriaStream> _criteria;
    ProviderSubscription _orderHold;
    ProviderSubscription _criteriaHold;
    bool _busy = false;
    RecordListModel *_orders;
    RecordListModel *_criteriaRows;
    RecordListModel *_missing;
};

} // namespace quorvale
