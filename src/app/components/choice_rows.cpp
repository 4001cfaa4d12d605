/*
 * Sets up the generic gadget list model for ChoiceRow, with "value" as the identifying property.
 */
#include "app/components/choice_rows.h"

namespace quorvale {

ChoiceRows::ChoiceRows(QObject *parent) : GadgetListModel(ChoiceRow::staticMetaObject, "value", parent) {}

} // namespace quorvale
