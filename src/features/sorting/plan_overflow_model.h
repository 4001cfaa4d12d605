#pragma once

#include "app/components/record_list_model.h"
#include "data/repositories/sorting_snapshot.h"
#include "domain/sorting/shelving_plan.h"
#include "features/sorting/sorting_dialogs.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace quorvale {

class SortingEngine;

// The groups of copies that do not fit their rule's compartments, and the user's decision for
// each: overfill the last compartment, leave them unshelved, or give the rule more compartments.
class PlanOverflowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the shelving plan's model")
    // The groups waiting for a decision: key (the rule's, the id), title, message, overfillLabel,
    // choice ("" | "overfill" | "leave").
    Q_PROPERTY(quorvale::RecordListModel *groups READ groups CONSTANT)
    Q_PROPERTY(bool needsDecision READ needsDecision NOTIFY changed)

public:
    // Stores the compartments chosen for a group's rule.
    using StoreRule = std::function<void(const PlacementRule &rule, const QStringList &compartmentIds)>;

    PlanOverflowModel(StoreRule storeRule, QObject *parent = nullptr);

    RecordListModel *groups() const { return _groups; }
    bool needsDecision() const { return _plan && _plan->needsDecision(); }
    // The decisions in the order they were made.
    const QList<std::pair<QString, OverflowChoice>> &choices() const { return _choices; }

    // The plan's groups; none shows nothing.
    void show(std::shared_ptr<const ShelvingPlan> plan, std::shared_ptr<const SortingEngine> engine,
              std::shared_ptr<const SortingSnapshot> snapshot, const QHash<QString, QString> &slotLabels);
    // Lets go of the plan while its groups stay shown, until the next one is shown.
    void releasePlan() { _plan.reset(); }

    // "overfill" or "leave" for the group of the rule key.
    Q_INVOKABLE void choose(const QString &ruleKey, const QString &choice);
    Q_INVOKABLE QString pickerTitle(const QString &ruleKey) const;
    Q_INVOKABLE void preparePicker(quorvale::CompartmentPickerModel *picker, const QString &ruleKey) const;
    // Stores the compartments for the group's target and medium.
    Q_INVOKABLE void setCompartments(const QString &ruleKey, const QStringList &ids);

signals:
    void changed();
    // A decision was made or changed: the plan is made again.
    void choicesChanged();

private:
    const OverflowGroup *group(const QString &ruleKey) const;

    StoreRule _storeRule;
    QList<std::pair<QString, OverflowChoice>> _choices;
    std::shared_ptr<const ShelvingPlan> _plan;
    std::shared_ptr<const SortingEngine> _engine;
    std::shared_ptr<const SortingSnapshot> _snapshot;
    RecordListModel *_groups;
};

} // namespace quorvale
