/*
 * Serves a flat list of value and label pairs to a view, swapping the whole list through a model
 * reset and announcing a new count only when the size differs.
 */
#include "features/scan/choice_rows.h"

namespace quorvale {

void ChoiceRows::show(const QList<Choice> &choices)
{
    if (choices == _choices)
        return;
    // Compared before the assignment below, because afterwards both lists have the same size.
    const bool resized = choices.size() != _choices.size();
    beginResetModel();
    _choices = choices;
    endResetModel();
    if (resized)
        emit countChanged();
}

int ChoiceRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_choices.size());
}

QVariant ChoiceRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Choice &choice = _choices.at(index.row());
    switch (role) {
    case ValueRole:
        return choice.value;
    case LabelRole:
        return choice.label;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChoiceRows::roleNames() const
{
    return {{ValueRole, "value"}, {LabelRole, "label"}};
}

} // namespace quorvale
