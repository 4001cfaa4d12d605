/*
 * Keeps one shelving plan in step with the sorting snapshot, the chosen mode and media, and the
 * overflow decisions, and writes it on request. New data enters through showSnapshot(), while
 * other changes go straight to replan(), which computes only when its inputs differ from those of
 * the last plan. showPlan() then passes the result to the summary and overflow sections. apply()
 * hands the plan to the repository and, on success, offers an Undo.
 */
#include "features/sorting/shelving_plan_model.h"

#include "app/components/messages.h"
#include "app/providers/providers.h"
#include "app/providers/repository_providers.h"
#include "data/repositories/sorting_repository.h"
#include "features/shelves/shelf_failures.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

#include <array>

namespace quorvale {

ShelvingPlanModel::ShelvingPlanModel(QObject *parent)
    : ShelfScreenBase(parent), _inputs(new PlanInputsModel(this)), _summary(new PlanSummaryModel(this)),
      _overflow(new PlanOverflowModel(
          [this](const PlacementRule &rule, const QStringList &ids) {
              if (!_sorting.repository())
                  return;
              runReported(this, _sorting.repository()->setRule(rule.target, rule.medium, ids),
                          [this](const QString &text) { emit failed(text); });
          },
          this))
{
    connect(_inputs, &PlanInputsModel::changed, this, [this] {
        replan();
        // replan() emits nothing when it keeps the plan, so this covers input changes that leave
        // the plan as it is.
        emit changed();
    });
    connect(_overflow, &PlanOverflowModel::choicesChanged, this, &ShelvingPlanModel::replan);
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, [this] {
        _inputs->relabel();
        // The language is not part of the compared inputs, so they are reset to force a new plan
        // and with it newly worded rows. The default generation of -1 can't match _generation,
        // which counts up from 0.
        _planInputs = {};
        replan();
    });
}

ShelvingPlanModel::~ShelvingPlanModel() = default;

void ShelvingPlanModel::bind(Providers *providers)
{
    _sorting.bind(providers, this, [this] { snapshotChanged(); });
    snapshotChanged();
}

void ShelvingPlanModel::setView(QQuickItem *view)
{
    if (_view == view)
        return;
    _view = view;
    emit viewChanged();
}

void ShelvingPlanModel::snapshotChanged()
{
    // Qt's containers are shared on copy: holding the snapshot costs no copy of its copies.
    const SortingSnapshot *snapshot = _sorting.snapshot();
    showSnapshot(snapshot ? std::make_shared<const SortingSnapshot>(*snapshot) : nullptr, _sorting.engine());
}

void ShelvingPlanModel::showSnapshot(std::shared_ptr<const SortingSnapshot> snapshot,
                                     std::shared_ptr<const SortingEngine> engine)
{
    // Each call counts as new data, even with an equal snapshot, so replan() can't take the
    // existing plan for a current one.
    ++_generation;
    std::array<int, 3> mediumCounts{};
    bool anyShelved = false;
    _slotLabels.clear();
    _current = std::move(snapshot);
    _engine = std::move(engine);
    if (_current) {
        const SortingSnapshot &snapshot = *_current;
        if (!_engine)
            _engine = _planEngine ? _planEngine : std::shared_ptr<const SortingEngine>(snapshot.engine());
        for (const SortableCopy &copy : snapshot.copies) {
            ++mediumCounts[std::size_t(enumIndex(ShelvingPlanner::mediumOf(copy)))];
            anyShelved = anyShelved || copy.compartmentId.has_value();
        }
        for (const CompartmentSlot &slot : snapshot.compartmentSlots)
            _slotLabels.insert(slot.id, slot.label);
    }
    // The inputs section must know the collection first, because replan() reads the mode and the
    // chosen media from it.
    _inputs->showCollection(mediumCounts, anyShelved);
    replan();
}

void ShelvingPlanModel::replan()
{
    const SortingSnapshot *snapshot = _current.get();
    // Without a snapshot, an engine or rules there is nothing to plan. showPlan() still runs, so
    // that the sections drop what they show of the previous plan.
    if (!snapshot || !_engine || snapshot->rules.isEmpty()) {
        _plan.reset();
        _planInputs = {};
        showPlan();
        return;
    }
    const Inputs inputs{_generation, _inputs->mode(), _inputs->chosenMedia(), _overflow->choices(), _engine.get()};
    if (_plan && inputs == _planInputs)
        return;
    _planInputs = inputs;
    // The inputs compare the engine by address. Holding on to the engine keeps that address taken,
    // so a different engine can't later appear to be the same one.
    _planEngine = _engine;
    // The sections let go of the old plan first, so that it is gone before the new one is made.
    _plan.reset();
    _overflow->releasePlan();
    QHash<QString, OverflowChoice> choices;
    for (const auto &[key, choice] : inputs.choices)
        choices.insert(key, choice);
    const ShelvingPlanner planner(*_engine, snapshot->rules, snapshot->compartmentSlots);
    _plan = std::make_shared<const ShelvingPlan>(planner.plan(snapshot->copies, choices, inputs.media, inputs.mode,
                                                              snapshot->compartmentOrder == CompartmentOrder::genreArtistYear));
    ++_plansComputed;
    showPlan();
}

void ShelvingPlanModel::showPlan()
{
    // The overflow section gets shared pointers that it can hold on to, whereas the summary copies
    // what it needs during the call and manages with plain ones.
    _overflow->show(_plan, _plan ? _engine : nullptr, _current, _slotLabels);
    _summary->show(_plan.get(), _engine.get(), _slotLabels, _inputs->unchosenLabels());
    emit changed();
}

bool ShelvingPlanModel::loading() const
{
    // Loading lasts until there is a snapshot or the stream reports an error; having no stream yet
    // also counts as loading.
    return !_current && (!_sorting.stream() || !_sorting.stream()->error());
}

QString ShelvingPlanModel::error() const
{
    return _sorting.stream() && _sorting.stream()->error() ? failureText(_sorting.stream()->error()) : QString();
}

bool ShelvingPlanModel::hasRules() const
{
    return _current && !_current->rules.isEmpty();
}

QString ShelvingPlanModel::applyText() const
{
    const int moves = _plan ? int(_plan->moves.size()) : 0;
    return moves > 0 ? currentL10n().planApply(moves) : currentL10n().planAllShelved();
}

void ShelvingPlanModel::apply()
{
    if (!canApply() || !_sorting.repository())
        return;
    // Raised before applyPlan(), which starts running at once. From here canApply() is false and a
    // second call is turned away, until applyPlan() lowers the flag on success or the handler
    // below does so on failure.
    _applying = true;
    emit changed();
    auto task = applyPlan(_plan);
    runReported(this, std::move(task), [this](const QString &text) {
        _applying = false;
        emit changed();
        emit failed(text);
    });
}

// Shares ownership of the plan, because a replan during the write can reset _plan while the
// repository call and the count in the message still need it.
QCoro::Task<void> ShelvingPlanModel::applyPlan(std::shared_ptr<const ShelvingPlan> plan)
{
    QPointer<ShelvingPlanModel> self(this);
    std::shared_ptr<SortingRepository> repository = _sorting.repository();
    auto task = repository->apply(*plan);
    QList<PreviousLocation> previous = co_await std::move(task);
    // The screen may have closed during the write, and then no member may be touched.
    if (!self)
        co_return;
    _applying = false;
    emit changed();
    const int moved = int(plan->moves.size());
    // The window's snack bar outlives this screen, and with it the Undo.
    Messages::instance()->show(_view,
                               {{QStringLiteral("text"), currentL10n().planApplied(moved)},
                                {QStringLiteral("actionLabel"), currentL10n().commonUndo()},
                                {QStringLiteral("durationMs"), 10000}},
                               [repository, previous] {
                                   // The callback owns the repository pointer and the previous
                                   // locations and passes no owner, so it doesn't depend on this
                                   // model still existing.
                                   runReported(nullptr, repository->restore(previous), {});
                               });
    emit applied();
}

} // namespace quorvale
