#pragma once

#include "app/providers/collection_providers.h"
#include "domain/sorting/shelving_planner.h"
#include "features/shelves/shelf_screen_base.h"
#include "features/sorting/plan_inputs_model.h"
#include "features/sorting/plan_overflow_model.h"
#include "features/sorting/plan_summary_model.h"
#include "features/sorting/sorting_follower.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>

namespace quorvale {

class SortingRepository;

// The shelving plan screen: the plan of the current snapshot for the chosen mode, media and
// overflow decisions, and applying it with an Undo. A plan is computed again only when one of
// those inputs changed. Its sections: the inputs, the summary of what the plan changes, and the
// overflow groups with their decisions.
class ShelvingPlanModel : public quorvale::ShelfScreenBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasRules READ hasRules NOTIFY changed)
    Q_PROPERTY(quorvale::PlanInputsModel *inputs READ inputs CONSTANT)
    Q_PROPERTY(quorvale::PlanSummaryModel *summary READ summary CONSTANT)
    Q_PROPERTY(quorvale::PlanOverflowModel *overflow READ overflow CONSTANT)
    Q_PROPERTY(bool applying READ applying NOTIFY changed)
    Q_PROPERTY(bool canApply READ canApply NOTIFY changed)
    Q_PROPERTY(QString applyText READ applyText NOTIFY changed)
    // How many plans this screen computed; an unchanged input computes none.
    Q_PROPERTY(int plansComputed READ plansComputed NOTIFY changed)
    // The item whose window shows the snack bar.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit ShelvingPlanModel(QObject *parent = nullptr);
    ~ShelvingPlanModel() override;

    bool loading() const;
    QString error() const;
    bool hasRules() const;
    PlanInputsModel *inputs() const { return _inputs; }
    PlanSummaryModel *summary() const { return _summary; }
    PlanOverflowModel *overflow() const { return _overflow; }
    bool applying() const { return _applying; }
    bool canApply() const { return _plan && !_plan->needsDecision() && !_plan->moves.isEmpty() && !_applying; }
    QString applyText() const;
    int plansComputed() const { return _plansComputed; }
    QQuickItem *view() const { return _view; }
    void setView(QQuickItem *view);

    const ShelvingPlan *plan() const { return _plan.get(); }
    // Plans this snapshot with this engine (none: the snapshot's own) instead of the stored ones
    // (benchmarks).
    void showSnapshot(std::shared_ptr<const SortingSnapshot> snapshot, std::shared_ptr<const SortingEngine> engine);

    Q_INVOKABLE void apply();

signals:
    void viewChanged();
    // The plan was written; the screen may close.
    void applied();
    void failed(const QString &text);

protected:
    void bind(Providers *providers) override;

private:
    struct Inputs {
        int generation = -1;
        ShelvingMode mode = ShelvingMode::full;
        SortMediumSet media;
        QList<std::pair<QString, OverflowChoice>> choices;
        const SortingEngine *engine = nullptr;
        bool operator==(const Inputs &) const = default;
    };

    void snapshotChanged();
    void replan();
    void showPlan();
    QCoro::Task<void> applyPlan(std::shared_ptr<const ShelvingPlan> plan);

    SortingFollower _sorting;
    std::shared_ptr<const SortingSnapshot> _current;
    std::shared_ptr<const SortingEngine> _engine;
    int _generation = 0;
    QHash<QString, QString> _slotLabels;
    bool _applying = false;

    Inputs _planInputs;
    std::shared_ptr<const SortingEngine> _planEngine;
    std::shared_ptr<const ShelvingPlan> _plan;
    int _plansComputed = 0;
    PlanInputsModel *_inputs;
    PlanSummaryModel *_summary;
    PlanOverflowModel *_overflow;
    QPointer<QQuickItem> _view;
};

} // namespace quorvale
