/*
 * Reads typed values from a query row by column label, testing for NULL before the column codec
 * converts them.
 */
#include "data/repositories/row_values.h"

#include "data/db/column_codec.h"

namespace quorvale::rowvalue {

namespace {

QVariant at(const SqlRow &row, const char *key)
{
    return row.value(QLatin1String(key));
}

} // namespace

QString text(const SqlRow &row, const char *key)
{
    const QVariant value = at(row, key);
    return value.isNull() ? QString() : column::toText(value);
}

qint64 integer(const SqlRow &row, const char *key)
{
    const QVariant value = at(row, key);
    // NULL, unreadable text and a stored 0 look the same here; optionalInteger keeps a stored 0
    // apart.
    return value.isNull() ? 0 : column::toInteger(value).value_or(0);
}

std::optional<QString> optionalText(const SqlRow &row, const char *key)
{
    const QVariant value = at(row, key);
    return value.isNull() ? std::nullopt : std::optional<QString>(column::toText(value));
}

std::optional<qint64> optionalInteger(const SqlRow &row, const char *key)
{
    const QVariant value = at(row, key);
    return value.isNull() ? std::nullopt : column::toInteger(value);
}

// Goes through optionalInteger and narrows the result, so it suits columns whose values fit an
// int.
std::optional<int> optionalInt(const SqlRow &row, const char *key)
{
    const std::optional<qint64> value = optionalInteger(row, key);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

} // namespace quorvale::rowvalue
