#pragma once

#include "data/db/table_info.h"

#include <QVariant>

#include <optional>

namespace quorvale {

// Whether a value received from another device can be stored in a column as it stands, so that the
// column's typed reader can read it back: the value in the form the column keeps (a boolean as 1 or
// 0, an integral real in an integer column as an integer), or nothing when it does not fit. Texts fit
// text columns only, and a list column's text must be a JSON array; numbers fit number columns (an
// integer column only whole numbers in range, a flag only 0 and 1); bytes fit byte columns; NULL fits
// the columns that allow it.
std::optional<QVariant> fitReceivedValue(const ColumnInfo &column, const QVariant &value);

} // namespace quorvale
