/*
 * Lists the groups of copies that overflow their rule's compartments and collects the user's
 * decisions. show builds the rows from a plan; choose records a decision and emits choicesChanged,
 * but the row's choice changes only when show is called again. Decisions stay in _choices across
 * calls of show. The picker methods look a group up by rule key in the plan held at that moment,
 * so after releasePlan they find nothing although the rows are still there.
 */
#include "features/sorting/plan_overflow_model.h"

#include "domain/enumeration_labels.h"
#include "domain/sorting/sorting_engine.h"
#include "features/sorting/sorting_overview.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

namespace {

// Goes out in a row's choice and is also what choose compares against.
const QString kOverfill = QStringLiteral("overfill");
const QString kLeave = QStringLiteral("leave");

} // namespace

PlanOverflowModel::PlanOverflowModel(StoreRule storeRule, QObject *parent)
    : QObject(parent), _storeRule(std::move(storeRule)),
      _groups(new RecordListModel({"key", "title", "message", "overfillLabel", "choice"}, "key", this))
{
}

void PlanOverflowModel::show(std::shared_ptr<const ShelvingPlan> plan, std::shared_ptr<const SortingEngine> engine,
                             std::shared_ptr<const SortingSnapshot> snapshot, const QHash<QString, QString> &slotLabels)
{
    _plan = std::move(plan);
    _engine = std::move(engine);
    _snapshot = std::move(snapshot);
    QList<QVariantMap> rows;
    // Without a plan or an engine the rows stay empty, which clears the list.
    if (_plan && _engine) {
        const AppLocalizations &l10n = currentL10n();
        for (const OverflowGroup &group : _plan->overflow) {
            const QString groupLabel = _engine->groupLabel(group.rule.target);
            QStringList labels;
            for (const QString &id : group.rule.compartmentIds)
                labels.append(slotLabels.value(id, QStringLiteral("?")));
            // An undecided group gets an empty string, distinct from both decisions.
            const QString choice = !group.choice ? QString()
                                   : *group.choice == OverflowChoice::overfill ? kOverfill
                                                                               : kLeave;
            rows.append(QVariantMap{
                {QStringLiteral("key"), group.rule.key()},
                {QStringLiteral("title"), l10n.planOverflowTitle(groupLabel, label(group.rule.medium), group.copies.size())},
                {QStringLiteral("message"), l10n.planOverflowMessage(labels.join(QStringLiteral(", ")))},
                {QStringLiteral("overfillLabel"),
                 l10n.planOverflowOverfill(slotLabels.value(group.overflowCompartment, QStringLiteral("?")))},
                {QStringLiteral("choice"), choice}});
        }
    }
    _groups->setRows(std::move(rows));
    emit changed();
}

void PlanOverflowModel::choose(const QString &ruleKey, const QString &choice)
{
    // Any text other than "overfill" counts as leave.
    const OverflowChoice value = choice == kOverfill ? OverflowChoice::overfill : OverflowChoice::leaveUnplaced;
    // A changed decision is replaced in place and keeps its position: overfill for A, leave for B,
    // then leave for A gives A leave, B leave.
    auto found = std::find_if(_choices.begin(), _choices.end(), [&ruleKey](const auto &c) { return c.first == ruleKey; });
    if (found == _choices.end())
        _choices.append({ruleKey, value});
    else
        found->second = value;
    emit choicesChanged();
}

// The pointer goes into _plan, so it must not be kept past show or releasePlan. Null when there is
// no plan or no group has the key.
const OverflowGroup *PlanOverflowModel::group(const QString &ruleKey) const
{
    if (!_plan)
        return nullptr;
    for (const OverflowGroup &group : _plan->overflow) {
        if (group.rule.key() == ruleKey)
            return &group;
    }
    return nullptr;
}

QString PlanOverflowModel::pickerTitle(const QString &ruleKey) const
{
    const OverflowGroup *found = group(ruleKey);
    if (!found || !_engine)
        return {};
    return _engine->groupLabel(found->rule.target) + QStringLiteral(" · ") + label(found->rule.medium);
}

void PlanOverflowModel::preparePicker(CompartmentPickerModel *picker, const QString &ruleKey) const
{
    const OverflowGroup *found = group(ruleKey);
    if (!picker || !found || !_snapshot)
        return;
    // The stored rule of that target and medium, else the rule the group was planned by.
    const QStringList stored = ruleIdsOf(*_snapshot, found->rule.target, found->rule.medium);
    picker->start(stored.isEmpty() ? found->rule.compartmentIds : stored, _snapshot->compartmentSlots);
}

// Hands over the group's own rule with the new ids and changes nothing here; an unknown key or an
// empty StoreRule is ignored.
void PlanOverflowModel::setCompartments(const QString &ruleKey, const QStringList &ids)
{
    const OverflowGroup *found = group(ruleKey);
    if (found && _storeRule)
        _storeRule(found->rule, ids);
}

} // namespace quorvale
