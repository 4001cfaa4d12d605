/*
 * Presents the stored compartment order and the custom sort criteria as list rows, and sends edits
 * to CompartmentPositions. bind() connects two live streams to changed(), and that signal rebuilds
 * the rows. An edit works on a copy of the current steps and goes through run(), which admits one
 * action at a time. The rows are not altered by the edit itself: they follow once a stream carries
 * the new value.
 */
#include "features/sorting/shelf_order_model.h"

#include "app/providers/collection_providers.h"
#include "app/providers/providers.h"
#include "app/providers/repository_providers.h"
#include "data/repositories/compartment_positions.h"
#include "features/shelves/shelf_failures.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

namespace quorvale {

namespace {

QString orderLabel(CompartmentOrder order)
{
    const AppLocalizations &l10n = currentL10n();
    switch (order) {
    case CompartmentOrder::genreArtistYear:
        return l10n.settingsShelfOrderGenre();
    case CompartmentOrder::artistYear:
        return l10n.settingsShelfOrderArtist();
    case CompartmentOrder::custom:
        return l10n.settingsShelfOrderCustom();
    case CompartmentOrder::manual:
        return l10n.settingsShelfOrderManual();
    }
    // The switch has no default label, so a compiler can warn when an enumerator is added without
    // a case. A value outside the enum gets an empty label.
    return {};
}

// Stands in for the stored steps while the criteria stream is absent or has no value yet; all
// three steps run ascending.
const QList<SortStep> kDefaultSteps{{SortCriterion::genre, false}, {SortCriterion::artist, false}, {SortCriterion::year, false}};

} // namespace

QString sortCriterionLabel(SortCriterion criterion)
{
    const AppLocalizations &l10n = currentL10n();
    switch (criterion) {
    case SortCriterion::genre:
        return l10n.sortCriterionGenre();
    case SortCriterion::artist:
        return l10n.sortCriterionArtist();
    case SortCriterion::year:
        return l10n.sortCriterionYear();
    case SortCriterion::title:
        return l10n.sortCriterionTitle();
    case SortCriterion::label:
        return l10n.sortCriterionRecordLabel();
    case SortCriterion::catalogNumber:
        return l10n.sortCriterionCatalogNumber();
    case SortCriterion::format:
        return l10n.sortCriterionFormat();
    case SortCriterion::country:
        return l10n.sortCriterionCountry();
    case SortCriterion::added:
        return l10n.sortCriterionAdded();
    case SortCriterion::purchaseDate:
        return l10n.sortCriterionPurchaseDate();
    case SortCriterion::rating:
        return l10n.sortCriterionRating();
    }
    return {};
}

ShelfOrderModel::ShelfOrderModel(QObject *parent)
    : ShelfScreenBase(parent), _orders(new RecordListModel({"value", "label"}, "value", this)),
      _criteriaRows(new RecordListModel({"criterion", "label", "descending"}, "criterion", this)),
      _missing(new RecordListModel({"criterion", "label"}, "criterion", this))
{
    // changed() also announces the busy flag, so the lists are rebuilt then too. Qt calls slots in
    // the order they were connected, so directly connected slots added after this one find the
    // rows already up to date.
    connect(this, &ShelfOrderModel::changed, this, &ShelfOrderModel::refreshRows);
    refreshRows();
}

ShelfOrderModel::~ShelfOrderModel() = default;

void ShelfOrderModel::bind(Providers *providers)
{
    // The old streams must be disconnected before their pointers are replaced. Otherwise a stream
    // that something else keeps alive would go on triggering this model. The casts give both
    // pointers the common type that the loop's list needs.
    for (LiveStreamBase *stream : {static_cast<LiveStreamBase *>(_order.get()), static_cast<LiveStreamBase *>(_criteria.get())}) {
        if (stream)
            disconnect(stream, nullptr, this, nullptr);
    }
    _positions = providers ? providers->read(compartmentPositionsProvider) : nullptr;
    // The subscriptions are held in members beside the streams. Without providers they are
    // overwritten by empty ones, and _positions becomes null, which makes run() ignore every edit.
    _orderHold = providers ? providers->listen(compartmentOrderProvider) : ProviderSubscription();
    _criteriaHold = providers ? providers->listen(compartmentCriteriaProvider) : ProviderSubscription();
    _order = providers ? providers->read(compartmentOrderProvider) : nullptr;
    _criteria = providers ? providers->read(compartmentCriteriaProvider) : nullptr;
    if (_order)
        connect(_order.get(), &LiveStreamBase::updated, this, &ShelfOrderModel::changed);
    if (_criteria)
        connect(_criteria.get(), &LiveStreamBase::updated, this, &ShelfOrderModel::changed);
    emit changed();
}

QString ShelfOrderModel::order() const
{
    // Falls back to genreArtistYear until a value has arrived. The name has the same form as the
    // "value" entries of the rows, and chooseOrder() compares against it.
    return enumName(_order && _order->value() ? *_order->value() : CompartmentOrder::genreArtistYear);
}

void ShelfOrderModel::refreshRows()
{
    QList<QVariantMap> orders;
    for (CompartmentOrder value : enumValues<CompartmentOrder>())
        orders.append(QVariantMap{{QStringLiteral("value"), enumName(value)}, {QStringLiteral("label"), orderLabel(value)}});
    _orders->setRows(std::move(orders));

    // Both lists below are built from this one copy, so a criterion can't appear in both. With the
    // default steps, genre is a step and title is missing.
    const QList<SortStep> shown = steps();
    QList<QVariantMap> criteria;
    for (const SortStep &step : shown)
        criteria.append(QVariantMap{{QStringLiteral("criterion"), enumName(step.criterion)},
                                    {QStringLiteral("label"), sortCriterionLabel(step.criterion)},
                                    {QStringLiteral("descending"), step.descending}});
    _criteriaRows->setRows(std::move(criteria));

    QList<QVariantMap> missing;
    for (SortCriterion criterion : enumValues<SortCriterion>()) {
        const bool listed = std::any_of(shown.cbegin(), shown.cend(), [criterion](const SortStep &s) { return s.criterion == criterion; });
        if (!listed)
            missing.append(QVariantMap{{QStringLiteral("criterion"), enumName(criterion)},
                                       {QStringLiteral("label"), sortCriterionLabel(criterion)}});
    }
    _missing->setRows(std::move(missing));
}

QList<SortStep> ShelfOrderModel::steps() const
{
    return _criteria && _criteria->value() ? *_criteria->value() : kDefaultSteps;
}

int ShelfOrderModel::stepIndex(const QList<SortStep> &list, const QString &criterion) const
{
    // An unknown name yields no value, which keeps the loop from starting, so it ends in -1 just
    // like a criterion that is not among the steps.
    const auto value = enumByName<SortCriterion>(criterion);
    for (int i = 0; value && i < list.size(); ++i)
        if (list.at(i).criterion == *value)
            return i;
    return -1;
}

void ShelfOrderModel::chooseOrder(const QString &name)
{
    const auto value = enumByName<CompartmentOrder>(name);
    if (!value || name == order())
        return;
    const CompartmentOrder chosen = *value;
    run([chosen](std::shared_ptr<CompartmentPositions> positions) -> QCoro::Task<std::optional<int>> {
        auto task = positions->setOrder(chosen);
        co_await std::move(task);
        co_return std::nullopt;
    });
}

void ShelfOrderModel::store(QList<SortStep> steps)
{
    run([steps](std::shared_ptr<CompartmentPositions> positions) -> QCoro::Task<std::optional<int>> {
        auto task = positions->setCriteria(steps);
        co_await std::move(task);
        co_return std::nullopt;
    });
}

void ShelfOrderModel::moveCriterion(int from, int to)
{
    QList<SortStep> list = steps();
    if (_busy || from < 0 || from >= list.size() || to < 0 || to >= list.size() || from == to)
        return;
    // takeAt() runs first, so the target counts in the shortened list: moving 0 to 2 in genre,
    // artist, year gives artist, year, genre.
    list.insert(to, list.takeAt(from));
    store(list);
}

void ShelfOrderModel::toggleDirection(const QString &criterion)
{
    QList<SortStep> list = steps();
    const int index = stepIndex(list, criterion);
    if (_busy || index < 0 || index >= list.size())
        return;
    list[index] = list.at(index).toggled();
    store(list);
}

void ShelfOrderModel::removeCriterion(const QString &criterion)
{
    QList<SortStep> list = steps();
    const int index = stepIndex(list, criterion);
    // The last remaining step can't be removed, so this method never stores an empty list.
    if (_busy || index < 0 || index >= list.size() || list.size() < 2)
        return;
    list.removeAt(index);
    store(list);
}

void ShelfOrderModel::addCriterion(const QString &name)
{
    const auto criterion = enumByName<SortCriterion>(name);
    QList<SortStep> list = steps();
    // A criterion may occur only once, because it is the id of its row and stepIndex() finds just
    // the first match.
    if (_busy || !criterion
        || std::any_of(list.cbegin(), list.cend(), [&criterion](const SortStep &s) { return s.criterion == *criterion; }))
        return;
    list.append({*criterion, false});
    store(list);
}

void ShelfOrderModel::recalculate()
{
    // This action returns a count, so runAction() reports it in a message; the other edits return
    // nothing and end silently on success.
    run([](std::shared_ptr<CompartmentPositions> positions) -> QCoro::Task<std::optional<int>> {
        auto task = positions->recalculate();
        const int changed = co_await std::move(task);
        co_return changed;
    });
}

void ShelfOrderModel::run(Action action)
{
    if (_busy || !_positions)
        return;
    // The flag has to be up before runAction() starts. That coroutine runs at once until it first
    // suspends and lowers the flag itself, so raising it afterwards could leave the model busy for
    // good.
    _busy = true;
    emit changed();
    runAction(std::move(action));
}

// The action is taken by value so that its closure lives in this coroutine's frame. The lambdas
// passed to run() are coroutines that read their captures from that closure, which must therefore
// outlast the await.
QCoro::Task<void> ShelfOrderModel::runAction(Action action)
{
    // The model may be destroyed while the action is suspended. The local pointer keeps the
    // positions alive until then, and no member is touched after the await before self is checked.
    QPointer<ShelfOrderModel> self(this);
    std::shared_ptr<CompartmentPositions> positions = _positions;
    std::optional<int> count;
    QString failure;
    try {
        auto task = action(positions);
        count = co_await std::move(task);
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    // Lowered before the signals go out, so that a slot reacting to them can already start the
    // next action.
    _busy = false;
    emit changed();
    if (!failure.isEmpty())
        emit failed(failure);
    else if (count)
        emit message(currentL10n().settingsShelfOrderRecalculateDone(*count));
}

} // namespace quorvale
