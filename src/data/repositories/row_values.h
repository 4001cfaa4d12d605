#pragma once

#include "data/db/sql_row.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale::rowvalue {

// Values of a custom query's row by column label; NULL, or a value that cannot be read as the type,
// reads as none (or empty / 0).
QString text(const SqlRow &row, const char *key);
qint64 integer(const SqlRow &row, const char *key);
std::optional<QString> optionalText(const SqlRow &row, const char *key);
std::optional<qint64> optionalInteger(const SqlRow &row, const char *key);
std::optional<int> optionalInt(const SqlRow &row, const char *key);

} // namespace quorvale::rowvalue
