/*
 * Checks a received value against the column that should hold it. The value is first reduced to
 * its SQL form, then null is settled by the column's nullable flag, and then the column type picks
 * the test. A value that fails its test leaves the switch and meets the refusal at the end.
 */
#include "data/sync/received_value.h"

#include "core/numbers.h"
#include "data/db/column_codec.h"
#include "data/sync/sql_value.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace quorvale {

namespace {

bool isReal(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// A whole number as a 64-bit integer; a real only when it is integral and in range.
std::optional<qint64> wholeNumber(const QVariant &value)
{
    if (isSqlInteger(value)) {
        // Converted to a signed integer, such a value would turn negative.
        if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    }
    // 3.0 becomes 3 and 3.5 gives nothing; NaN is refused too, as it does not equal itself.
    if (isReal(value) && std::trunc(value.toDouble()) == value.toDouble())
        return truncatedInteger(value.toDouble());
    return std::nullopt;
}

// With exceptions switched off, broken text parses to a discarded value, which is not an array.
bool isJsonArrayText(const QString &text)
{
    return nlohmann::json::parse(toJsonString(text), nullptr, false).is_array();
}

} // namespace

std::optional<QVariant> fitReceivedValue(const ColumnInfo &column, const QVariant &received)
{
    const QVariant value = toSqlValue(received);
    // An optional holding a null QVariant means that NULL is to be stored; an empty optional means
    // refusal.
    if (value.isNull())
        return column.nullable ? std::optional<QVariant>(QVariant()) : std::nullopt;
    switch (column.type) {
    case ColumnType::Text:
        if (value.typeId() == QMetaType::QString)
            return value;
        break;
    case ColumnType::TextList:
        if (value.typeId() == QMetaType::QString && isJsonArrayText(value.toString()))
            return value;
        break;
    case ColumnType::Integer:
        if (const std::optional<qint64> whole = wholeNumber(value))
            return QVariant(*whole);
        break;
    case ColumnType::Boolean:
        if (const std::optional<qint64> whole = wholeNumber(value); whole && (*whole == 0 || *whole == 1))
            return QVariant(*whole);
        break;
    case ColumnType::Real:
        if (isSqlInteger(value) || isReal(value))
            return value;
        break;
    case ColumnType::Bytes:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        break;
    }
    return std::nullopt;
}

} // namespace quorvale
