/*
 * Carries column values and seen maps between Qt types and JSON. Encoding and comparison both
 * start with toSqlValue, so a flag and its stored 1 encode alike and count as equal. For reading,
 * decodeSqlValue is strict and throws on what is no column value, while decodeReceivedValue sets
 * such JSON aside first and passes on the rest.
 */
#include "data/sync/sql_value.h"

#include <QByteArray>
#include <QDateTime>

#include <limits>

namespace quorvale {

namespace {

bool isReal(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

} // namespace

std::string toJsonString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The explicit size keeps a zero character inside the text from cutting it short.
    return std::string(utf8.constData(), size_t(utf8.size()));
}

QString fromJsonString(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// True becomes 1 and a date-time its milliseconds since the epoch; other types pass through
// unchanged.
QVariant toSqlValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(qint64(value.toBool() ? 1 : 0));
    case QMetaType::QDateTime:
        return QVariant(qint64(value.toDateTime().toMSecsSinceEpoch()));
    default:
        return value;
    }
}

nlohmann::ordered_json encodeSqlValue(const QVariant &input)
{
    const QVariant value = toSqlValue(input);
    if (value.isNull())
        return nullptr;
    // Parsing the kept text gives back the JSON as it was received. This has to come before the
    // fallback to toString at the end, which knows nothing of the wrapper.
    if (value.metaType() == QMetaType::fromType<ReceivedJson>())
        return nlohmann::ordered_json::parse(value.value<ReceivedJson>().json, nullptr, false);
    // Wrapping marks bytes apart from text: the bytes abc become {"$b": "YWJj"}.
    if (value.typeId() == QMetaType::QByteArray) {
        nlohmann::ordered_json bytes = nlohmann::ordered_json::object();
        const QByteArray base64 = value.toByteArray().toBase64();
        bytes["$b"] = std::string(base64.constData(), size_t(base64.size()));
        return bytes;
    }
    if (isSqlInteger(value)) {
        // Stays unsigned, since toLongLong would make it negative.
        if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return value.toULongLong();
        return qint64(value.toLongLong());
    }
    if (isReal(value))
        return value.toDouble();
    return toJsonString(value.toString());
}

QVariant decodeSqlValue(const nlohmann::ordered_json &value)
{
    using Json = nlohmann::ordered_json;
    switch (value.type()) {
    case Json::value_t::null:
        return QVariant();
    case Json::value_t::boolean:
        return QVariant(value.get<bool>());
    case Json::value_t::number_integer:
        return QVariant(qint64(value.get<std::int64_t>()));
    case Json::value_t::number_unsigned: {
        const auto n = value.get<std::uint64_t>();
        // Beyond the signed range the nearest double is kept, which may lose the last digits.
        if (n > std::uint64_t(std::numeric_limits<qint64>::max()))
            return QVariant(double(n));
        return QVariant(qint64(n));
    }
    case Json::value_t::number_float:
        return QVariant(value.get<double>());
    case Json::value_t::string:
        return QVariant(fromJsonString(value.get_ref<const std::string &>()));
    case Json::value_t::object: {
        const auto bytes = value.find("$b");
        // Other keys beside "$b" are ignored; an object without a text under it falls through to
        // the exception.
        if (bytes != value.end() && bytes->is_string()) {
            const std::string &text = bytes->get_ref<const std::string &>();
            return QVariant(QByteArray::fromBase64(QByteArray(text.data(), qsizetype(text.size()))));
        }
        break;
    }
    default:
        break;
    }
    throw Json::type_error::create(302, "a column value must be null, a number, a text or {\"$b\": text}, not "
                                            + std::string(value.type_name()),
                                   nullptr);
}

QVariant decodeReceivedValue(const nlohmann::ordered_json &value)
{
    // The order matters: indexing a const object by a key it lacks is undefined, so contains must
    // come first. {"$b": 5} does not count as bytes and is kept as ReceivedJson.
    const bool bytes = value.is_object() && value.contains("$b") && value["$b"].is_string();
    if (value.is_array() || value.is_binary() || (value.is_object() && !bytes))
        return QVariant::fromValue(ReceivedJson{value.dump()});
    return decodeSqlValue(value);
}

bool sqlValueEquals(const QVariant &input1, const QVariant &input2)
{
    const QVariant a = toSqlValue(input1);
    const QVariant b = toSqlValue(input2);
    // Null equals only null, not 0 or a text.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const bool aBytes = a.typeId() == QMetaType::QByteArray;
    const bool bBytes = b.typeId() == QMetaType::QByteArray;
    // Bytes never equal a text, even with the same characters.
    if (aBytes || bBytes)
        return aBytes && bBytes && a.toByteArray() == b.toByteArray();
    const bool aNumber = isSqlInteger(a) || isReal(a);
    const bool bNumber = isSqlInteger(b) || isReal(b);
    // A number does not equal its text, so 5 and "5" differ. Once either side is real both compare
    // as doubles, making 1 and 1.0 equal.
    if (aNumber || bNumber) {
        if (!aNumber || !bNumber)
            return false;
        if (isReal(a) || isReal(b))
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }
    return a.toString() == b.toString();
}

QString sqlValueJsonText(const QVariant &value)
{
    return fromJsonString(encodeSqlValue(value).dump());
}

nlohmann::ordered_json encodeSeen(const SeenMap &seen)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (auto it = seen.begin(); it != seen.end(); ++it)
        object[toJsonString(it.key())] = it.value();
    return object;
}

QString seenJsonText(const SeenMap &seen)
{
    return fromJsonString(encodeSeen(seen).dump());
}

SeenMap parseSeenText(const QString &text)
{
    SeenMap seen;
    const auto object = nlohmann::ordered_json::parse(toJsonString(text), nullptr, false);
    // Unreadable text gives an empty map instead of an exception, so the merge goes on as if
    // nothing had been seen. Entries that are not numbers are dropped one by one.
    if (!object.is_object())
        return seen;
    for (const auto &[device, value] : object.items()) {
        if (value.is_number())
            seen.insert(fromJsonString(device), value.get<qint64>());
    }
    return seen;
}

} // namespace quorvale
