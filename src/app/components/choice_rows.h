#pragma once

#include "app/components/gadget_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace quorvale {

// One choice of a combo box: `value` the stored name, `label` what the box shows.
struct ChoiceRow {
    Q_GADGET
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString value;
    QString label;

    bool operator==(const ChoiceRow &) const = default;
};

// A short list of choices for a combo box, known by their value.
class ChoiceRows : public quorvale::GadgetListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using Choice = ChoiceRow;

    explicit ChoiceRows(QObject *parent = nullptr);

    // Shows `choices`; the same choices again change nothing.
    void show(const QList<Choice> &choices) { setRows(choices); }
};

} // namespace quorvale
