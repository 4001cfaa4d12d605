#include "features/sorting/shelving_plan_model.h"

#include "app/components/messages.h"
#include "app/providers/providers.h"
#include "app/providers/repository_providers.h"
#include "data/repositories/sorting_repository.h"
#include "domain/enumeration_labels.h"
#include "features/shelves/shelf_failures.h"
#include "features/sorting/sorting_dialogs.h"
#include "features/sorting/sorting_overview.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

#include <cmath>

namespace quorvale {

namespace {

constexpr SortMedium kMedia[] = {SortMedium::lp, SortMedium::ep, SortMedium::cd};
constexpr double kTolerance = 1e-9;
const QString kOverfill = QStringLiteral("overfill");
const QString kLeave = QStringLiteral("leave");

QString copyName(const SortableCopy &copy, const SortingEngine &engine)
{
    if (copy.artistDisplay.isEmpty() || engine.placementOf(copy).isCompilation)
        return copy.title;
    return copy.artistDisplay;
}

} // namespace

PlanRows::PlanRows(Kind kind, QObject *parent) : QAbstractListModel(parent), _kind(kind) {}

void PlanRows::show(std::shared_ptr<const ShelvingPlan> plan, std::shared_ptr<const SortingEngine> engine,
                    const QHash<QString, QString> *slotLabels)
{
    beginResetModel();
    _plan = std::move(plan);
    _engine = std::move(engine);
    _slotLabels = slotLabels;
    endResetModel();
}

int PlanRows::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !_plan)
        return 0;
    return _kind == Kind::fills ? int(_plan->fills.size()) : int(std::min<qsizetype>(_plan->moves.size(), movesShown));
}

QVariant PlanRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    return _kind == Kind::fills ? fillData(_plan->fills.at(index.row()), role)
                                : moveData(_plan->moves.at(index.row()), role);
}

QVariant PlanRows::fillData(const CompartmentFill &fill, int role) const
{
    const AppLocalizations &l10n = currentL10n();
    const int count = int(fill.copies.size());
    const auto &capacity = fill.slot.capacity;
    switch (role) {
    case IdRole:
        return fill.slot.id;
    case TitleRole:
        return fill.slot.label;
    case SubtitleRole:
        if (fill.copies.isEmpty())
            return l10n.planFillEmpty();
        return copyName(fill.copies.constFirst(), *_engine) + QStringLiteral(" … ")
               + copyName(fill.copies.constLast(), *_engine);
    case UsageRole: {
        if (!capacity)
            return QString::number(count);
        const int used = int(std::ceil(fill.places() - kTolerance));
        if (used == count)
            return QString::number(count) + QStringLiteral(" / ") + QString::number(*capacity);
        return l10n.compartmentUsageDetail(count, used, *capacity);
    }
    case OverRole:
        return capacity && fill.places() > *capacity + kTolerance;
    default:
        return {};
    }
}

QString PlanRows::placeName(const std::optional<QString> &compartment) const
{
    if (!compartment)
        return currentL10n().planNoLocation();
    return _slotLabels ? _slotLabels->value(*compartment, QStringLiteral("?")) : QStringLiteral("?");
}

QVariant PlanRows::moveData(const PlannedMove &move, int role) const
{
    const AppLocalizations &l10n = currentL10n();
    switch (role) {
    case TitleRole:
        return move.copy.artistDisplay.isEmpty() ? move.copy.title
                                                 : move.copy.artistDisplay + QStringLiteral(" – ") + move.copy.title;
    case SubtitleRole: {
        if (!move.relocates()) {
            const QVariant from = move.fromPosition ? QVariant(*move.fromPosition) : QVariant(QStringLiteral("–"));
            return l10n.planPositionChange(from, move.toPosition ? QVariant(*move.toPosition) : QVariant());
        }
        QString text = placeName(move.fromCompartment) + QStringLiteral(" → ") + placeName(move.toCompartment);
        if (move.toPosition)
            text += QStringLiteral(", ") + l10n.planPosition(*move.toPosition);
        return text;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> PlanRows::roleNames() const
{
    return {{IdRole, "rowId"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {UsageRole, "usage"}, {OverRole, "over"}};
}

ShelvingPlanModel::ShelvingPlanModel(QObject *parent)
    : ShelfScreenBase(parent), _fills(new PlanRows(PlanRows::Kind::fills, this)),
      _moves(new PlanRows(PlanRows::Kind::moves, this)),
      _mediaChips(new RecordListModel({"medium", "label", "chosen"}, "medium", this)),
      _overflow(new RecordListModel({"key", "title", "message", "overfillLabel", "choice"}, "key", this))
{
    // The chips show the counts and the selection, both of which only change with the screen.
    connect(this, &ShelvingPlanModel::changed, this, &ShelvingPlanModel::refreshMedia);
    refreshMedia();
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, [this] {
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
    ++_generation;
    _mediumCounts = {};
    _slotLabels.clear();
    _current = std::move(snapshot);
    _engine = std::move(engine);
    if (_current) {
        const SortingSnapshot &snapshot = *_current;
        if (!_engine)
            _engine = _planEngine ? _planEngine : std::shared_ptr<const SortingEngine>(snapshot.engine());
        for (const SortableCopy &copy : snapshot.copies)
            ++_mediumCounts[std::size_t(enumIndex(ShelvingPlanner::mediumOf(copy)))];
        for (const CompartmentSlot &slot : snapshot.compartmentSlots)
            _slotLabels.insert(slot.id, slot.label);
    }
    replan();
}

ShelvingMode ShelvingPlanModel::currentMode() const
{
    if (_mode)
        return *_mode;
    const SortingSnapshot *snapshot = _current.get();
    const bool anyShelved = snapshot && std::any_of(snapshot->copies.cbegin(), snapshot->copies.cend(),
                                                    [](const SortableCopy &c) { return c.compartmentId.has_value(); });
    return anyShelved ? ShelvingMode::unplacedOnly : ShelvingMode::full;
}

void ShelvingPlanModel::replan()
{
    const SortingSnapshot *snapshot = _current.get();
    if (!snapshot || !_engine || snapshot->rules.isEmpty()) {
        _plan.reset();
        _planInputs = {};
        _overflow->setRows({});
        _fills->show(nullptr, nullptr, nullptr);
        _moves->show(nullptr, nullptr, nullptr);
        emit changed();
        return;
    }
    const Inputs inputs{_generation, currentMode(), _media, _choices, _engine.get()};
    if (_plan && inputs == _planInputs)
        return;
    _planInputs = inputs;
    _planEngine = _engine;
    // The rows let go of the old plan first, so that it is gone before the new one is made.
    _fills->show(nullptr, nullptr, nullptr);
    _moves->show(nullptr, nullptr, nullptr);
    _plan.reset();
    QHash<QString, OverflowChoice> choices;
    for (const auto &[key, choice] : std::as_const(_choices))
        choices.insert(key, choice);
    const ShelvingPlanner planner(*_engine, snapshot->rules, snapshot->compartmentSlots);
    _plan = std::make_shared<const ShelvingPlan>(planner.plan(snapshot->copies, choices, _media, inputs.mode,
                                                              snapshot->compartmentOrder == CompartmentOrder::genreArtistYear));
    ++_plansComputed;

    const AppLocalizations &l10n = currentL10n();
    QList<QVariantMap> overflow;
    for (const OverflowGroup &group : _plan->overflow) {
        const QString key = group.rule.key();
        const QString groupLabel = _engine->groupLabel(group.rule.target);
        QStringList labels;
        for (const QString &id : group.rule.compartmentIds)
            labels.append(_slotLabels.value(id, QStringLiteral("?")));
        const QString choice = !group.choice ? QString()
                               : *group.choice == OverflowChoice::overfill ? kOverfill
                                                                           : kLeave;
        overflow.append(QVariantMap{
            {QStringLiteral("key"), key},
            {QStringLiteral("title"), l10n.planOverflowTitle(groupLabel, label(group.rule.medium), group.copies.size())},
            {QStringLiteral("message"), l10n.planOverflowMessage(labels.join(QStringLiteral(", ")))},
            {QStringLiteral("overfillLabel"),
             l10n.planOverflowOverfill(_slotLabels.value(group.overflowCompartment, QStringLiteral("?")))},
            {QStringLiteral("choice"), choice}});
    }
    _overflow->setRows(std::move(overflow));
    _fills->show(_plan, _engine, &_slotLabels);
    _moves->show(_plan, _engine, &_slotLabels);
    emit changed();
}

bool ShelvingPlanModel::loading() const
{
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

bool ShelvingPlanModel::fullMode() const
{
    return currentMode() == ShelvingMode::full;
}

void ShelvingPlanModel::setFullMode(bool full)
{
    _mode = full ? ShelvingMode::full : ShelvingMode::unplacedOnly;
    replan();
    emit changed();
}

void ShelvingPlanModel::refreshMedia()
{
    QList<QVariantMap> chips;
    for (SortMedium medium : kMedia)
        chips.append(QVariantMap{
            {QStringLiteral("medium"), enumName(medium)},
            {QStringLiteral("label"),
             label(medium) + QStringLiteral(" (") + QString::number(_mediumCounts[std::size_t(enumIndex(medium))]) + QLatin1Char(')')},
            {QStringLiteral("chosen"), _media.contains(medium)}});
    _mediaChips->setRows(std::move(chips));
}

void ShelvingPlanModel::toggleMedium(const QString &medium)
{
    const auto value = enumByName<SortMedium>(medium);
    if (!value)
        return;
    if (_media.contains(*value)) {
        if (_media.size() < 2)
            return;
        _media.erase(*value);
    } else {
        _media.insert(*value);
    }
    replan();
    emit changed();
}

void ShelvingPlanModel::choose(const QString &ruleKey, const QString &choice)
{
    const OverflowChoice value = choice == kOverfill ? OverflowChoice::overfill : OverflowChoice::leaveUnplaced;
    auto found = std::find_if(_choices.begin(), _choices.end(), [&ruleKey](const auto &c) { return c.first == ruleKey; });
    if (found == _choices.end())
        _choices.append({ruleKey, value});
    else
        found->second = value;
    replan();
}

QString ShelvingPlanModel::relocatedText() const
{
    const int relocated = _plan ? _plan->relocated() : 0;
    return relocated > 0 ? currentL10n().planRelocated(relocated) : currentL10n().planNothingToMove();
}

QString ShelvingPlanModel::positionOnlyText() const
{
    const int only = _plan ? int(_plan->moves.size()) - _plan->relocated() : 0;
    return only > 0 ? currentL10n().planPositionOnly(only) : QString();
}

QString ShelvingPlanModel::unchangedText() const
{
    return currentL10n().planUnchanged(_plan ? _plan->unchanged : 0);
}

QString ShelvingPlanModel::excludedText() const
{
    if (!_plan || _plan->excluded.isEmpty())
        return {};
    QStringList unselected;
    for (SortMedium medium : kMedia) {
        if (!_media.contains(medium))
            unselected.append(label(medium));
    }
    return currentL10n().planExcluded(_plan->excluded.size(), unselected.join(QStringLiteral(", ")));
}

QString ShelvingPlanModel::withoutRuleText() const
{
    if (!_plan || _plan->withoutRule.isEmpty())
        return {};
    return currentL10n().planWithoutRule(_plan->withoutRule.size());
}

QString ShelvingPlanModel::showChangesText() const
{
    return currentL10n().planShowChanges(moveCount());
}

QString ShelvingPlanModel::moreMovesText() const
{
    const int more = moveCount() - PlanRows::movesShown;
    return more > 0 ? currentL10n().planMoreMoves(more) : QString();
}

QString ShelvingPlanModel::applyText() const
{
    return moveCount() > 0 ? currentL10n().planApply(moveCount()) : currentL10n().planAllShelved();
}

const OverflowGroup *ShelvingPlanModel::overflowGroup(const QString &ruleKey) const
{
    if (!_plan)
        return nullptr;
    for (const OverflowGroup &group : _plan->overflow) {
        if (group.rule.key() == ruleKey)
            return &group;
    }
    return nullptr;
}

QString ShelvingPlanModel::pickerTitle(const QString &ruleKey) const
{
    const OverflowGroup *group = overflowGroup(ruleKey);
    if (!group || !_engine)
        return {};
    return _engine->groupLabel(group->rule.target) + QStringLiteral(" · ") + label(group->rule.medium);
}

void ShelvingPlanModel::preparePicker(CompartmentPickerModel *picker, const QString &ruleKey) const
{
    const OverflowGroup *group = overflowGroup(ruleKey);
    if (!picker || !group || !_current)
        return;
    const SortingSnapshot &snapshot = *_current;
    // The stored rule of that target and medium, else the rule the group was planned by.
    const QStringList stored = ruleIdsOf(snapshot, group->rule.target, group->rule.medium);
    picker->start(stored.isEmpty() ? group->rule.compartmentIds : stored, snapshot.compartmentSlots);
}

void ShelvingPlanModel::setCompartments(const QString &ruleKey, const QStringList &ids)
{
    const OverflowGroup *group = overflowGroup(ruleKey);
    if (!group || !_sorting.repository())
        return;
    runReported(this, _sorting.repository()->setRule(group->rule.target, group->rule.medium, ids),
                [this](const QString &text) { emit failed(text); });
}

void ShelvingPlanModel::apply()
{
    if (!canApply() || !_sorting.repository())
        return;
    _applying = true;
    emit changed();
    auto task = applyPlan(_plan);
    runReported(this, std::move(task), [this](const QString &text) {
        _applying = false;
        emit changed();
        emit failed(text);
    });
}

QCoro::Task<void> ShelvingPlanModel::applyPlan(std::shared_ptr<const ShelvingPlan> plan)
{
    QPointer<ShelvingPlanModel> self(this);
    std::shared_ptr<SortingRepository> repository = _sorting.repository();
    auto task = repository->apply(*plan);
    QList<PreviousLocation> previous = co_await std::move(task);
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
                                   runReported(nullptr, repository->restore(previous), {});
                               });
    emit applied();
}

} // namespace quorvale
