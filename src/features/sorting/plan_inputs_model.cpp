/*
 * Holds the mode and media a shelving plan is made with and mirrors the media as chip rows. User
 * edits emit changed, while new collection figures from showCollection refresh the chips and at
 * most emit fullModeChanged.
 */
#include "features/sorting/plan_inputs_model.h"

#include "domain/enumeration_labels.h"

namespace quorvale {

namespace {

// Sets the order of both the chips and unchosenLabels.
constexpr SortMedium kMedia[] = {SortMedium::lp, SortMedium::ep, SortMedium::cd};

} // namespace

PlanInputsModel::PlanInputsModel(QObject *parent)
    : QObject(parent), _chips(new RecordListModel({"medium", "label", "chosen"}, "medium", this))
{
    refreshChips();
}

ShelvingMode PlanInputsModel::mode() const
{
    if (_chosenMode)
        return *_chosenMode;
    return _anyShelved ? ShelvingMode::unplacedOnly : ShelvingMode::full;
}

void PlanInputsModel::setFullMode(bool full)
{
    // Stored even when it equals the current mode, which fixes the mode against later changes of
    // _anyShelved.
    _chosenMode = full ? ShelvingMode::full : ShelvingMode::unplacedOnly;
    emit fullModeChanged();
    emit changed();
}

QStringList PlanInputsModel::unchosenLabels() const
{
    QStringList unchosen;
    for (SortMedium medium : kMedia) {
        if (!_media.contains(medium))
            unchosen.append(label(medium));
    }
    return unchosen;
}

void PlanInputsModel::showCollection(const std::array<int, 3> &mediumCounts, bool anyShelved)
{
    // Without a user's choice, _anyShelved going from false to true turns full into unplacedOnly,
    // so the mode is compared around the assignment.
    const ShelvingMode before = mode();
    _mediumCounts = mediumCounts;
    _anyShelved = anyShelved;
    refreshChips();
    if (mode() != before)
        emit fullModeChanged();
}

void PlanInputsModel::toggleMedium(const QString &medium)
{
    const auto value = enumByName<SortMedium>(medium);
    if (!value)
        return;
    if (_media.contains(*value)) {
        // The last medium cannot be removed: with only cd chosen, toggling cd changes nothing and
        // emits nothing.
        if (_media.size() < 2)
            return;
        _media.erase(*value);
    } else {
        _media.insert(*value);
    }
    refreshChips();
    emit changed();
}

void PlanInputsModel::refreshChips()
{
    QList<QVariantMap> chips;
    for (SortMedium medium : kMedia)
        chips.append(QVariantMap{
            {QStringLiteral("medium"), enumName(medium)},
            {QStringLiteral("label"),
             label(medium) + QStringLiteral(" (") + QString::number(_mediumCounts[std::size_t(enumIndex(medium))]) + QLatin1Char(')')},
            {QStringLiteral("chosen"), _media.contains(medium)}});
    _chips->setRows(std::move(chips));
}

} // namespace quorvale
